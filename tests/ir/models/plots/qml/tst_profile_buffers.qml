import QtQuick
import QtTest
import Vurkware.tyxir 1.0

TestCase {
    name: "ProfileBuffers"

    GraphViewItem {
        id: series
        valid: true
        xData: setup.plot.length
        yData: setup.plot.values
    }

    // What a plot view shows, re-read whenever the buffers announce new contents.
    property int shownSize: series.yData ? series.yData.size : -1

    function test_seriesReadsTheProfileBuffers() {
        setup.deliver(4)
        compare(shownSize, 4)
        compare(series.xData.getAt(3), 10)
        compare(series.yData.getAt(0), 10)
        compare(series.yData.getAt(3), 40)
        compare(series.yData.type, 8)
    }

    function test_buffersSurviveGarbageCollection() {
        setup.deliver(3)
        var values = setup.plot.values
        var length = setup.plot.length
        values = null
        length = null
        gc()
        wait(0)
        gc()
        verify(series.xData !== null)
        verify(series.yData !== null)
        compare(setup.plot.values, series.yData)
        setup.deliver(6)
        compare(shownSize, 6)
        compare(series.xData.getAt(5), 15)
        compare(setup.plot.length.size, 6)
    }

    Component {
        id: chartComponent
        LineProfileModel {}
    }
    Component {
        id: histogramsComponent
        HistogramModel {}
    }
    Component {
        id: histogramComponent
        HistogramItemModel {}
    }
    Component {
        id: profileComponent
        LineProfileItemModel {}
    }

    function test_registeredTypesAreCreatable() {
        var chart = createTemporaryObject(chartComponent, this)
        verify(chart)
        compare(chart.leftUnit, 12)
        compare(chart.rightUnit, 12)
        compare(chart.lengthValid, false)
        compare(chart.lengthUnitStrings.length, 5)
        compare(chart.items.count, 0)
        var histograms = createTemporaryObject(histogramsComponent, this)
        compare(histograms.numClasses, 1024)
        histograms.numClasses = 0
        compare(histograms.numClasses, 1024)
        histograms.numClasses = 256
        compare(histograms.numClasses, 256)
        var histogram = createTemporaryObject(histogramComponent, this)
        histogram.numClasses = 7
        compare(histogram.numClasses, 7)
        var profile = createTemporaryObject(profileComponent, this)
        compare(profile.lengthValid, false)
        compare(profile.thickProfileTypeStrings, ["Horizontal", "Vertical"])
    }
}
