import QtQuick
import QtTest
import Vurkware.tyxir 1.0

TestCase {
    id: root
    name: "GraphSeries"

    GraphViewItem {
        id: series
        valid: true
        xData: buffers.shortBuffer
        yData: buffers.shortBuffer
    }

    // A series whose validity follows a page's state through a binding, as a plot page sets it.
    property bool pageHasData: true
    GraphViewItem {
        id: boundSeries
        valid: root.pageHasData
        xData: buffers.shortBuffer
        yData: buffers.shortBuffer
    }
    SignalSpy {
        id: boundUpdatedSpy
        target: boundSeries
        signalName: "updated"
    }

    // What a plot's QML shows of the series' X buffer: re-read on xDataChaged and on the buffer's
    // own updated().
    property int shownSize: series.xData ? series.xData.size : -1
    property real shownFirst: series.xData && series.xData.size > 0 ? series.xData.getAt(0) : -1

    SignalSpy {
        id: xDataSpy
        target: series
        signalName: "xDataChaged"
    }
    SignalSpy {
        id: updatedSpy
        target: series
        signalName: "updated"
    }

    function init() {
        buffers.reset()
        series.xData = buffers.shortBuffer
        series.yData = buffers.shortBuffer
        xDataSpy.clear()
        updatedSpy.clear()
    }

    function test_readsBufferThroughSeries() {
        compare(series.xData.size, 3)
        compare(series.xData.sizeInBytes, 24)
        compare(series.xData.type, 9)
        compare(series.xData.getAt(0), 1.5)
        compare(series.xData.getAt(1), -2)
        compare(series.xData.getAt(2), 7)
        compare(series.xMin, -2)
        compare(series.xMax, 7)
        verify(series.drawable)
    }

    function test_indexPastTheEndReadsZeroAndStoresNothing() {
        compare(series.xData.getAt(3), 0)
        compare(series.xData.getAt(4000000000), 0)
        series.xData.setAt(3, 5)
        compare(series.xData.size, 3)
        compare(series.xData.getAt(2), 7)
    }

    function test_setAtConvertsToTheElementType() {
        var counts = buffers.longBuffer
        counts.setAt(0, 300.7)
        compare(counts.getAt(0), 300)
        counts.setAt(1, -1.5)
        compare(counts.getAt(1), 65535)
        counts.setAt(2, NaN)
        compare(counts.getAt(2), 0)
        counts.setAt(3, Infinity)
        compare(counts.getAt(3), 65535)
        counts.setAt(4, undefined)
        compare(counts.getAt(4), 0)
    }

    function test_followsXDataChaged() {
        compare(shownSize, 3)
        compare(shownFirst, 1.5)
        series.xData = buffers.longBuffer
        compare(xDataSpy.count, 1)
        compare(shownSize, 5)
        compare(shownFirst, 0)
        compare(series.xData.getAt(4), 4)
        verify(!series.drawable)
        series.xData = buffers.longBuffer
        compare(xDataSpy.count, 1)
    }

    function test_followsTheOwnersUpdated() {
        series.xData = buffers.longBuffer
        series.yData = buffers.longBuffer
        updatedSpy.clear()
        buffers.appendToLong(40)
        compare(shownSize, 6)
        compare(series.xData.getAt(5), 40)
        compare(series.xMax, 40)
        verify(updatedSpy.count > 0)
        compare(updatedSpy.signalArguments[0][0], series)
    }

    // The plot repaints on the series' updated(): a binding that makes the series invalid must ask
    // for that repaint, or the plot keeps drawing it; making it valid again asks once more.
    function test_invalidatedThroughABindingAsksForARepaint() {
        root.pageHasData = true
        boundUpdatedSpy.clear()
        root.pageHasData = false
        verify(!boundSeries.valid)
        verify(!boundSeries.drawable)
        compare(boundUpdatedSpy.count, 1)
        compare(boundUpdatedSpy.signalArguments[0][0], boundSeries)
        root.pageHasData = true
        verify(boundSeries.drawable)
        compare(boundUpdatedSpy.count, 2)
    }
}
