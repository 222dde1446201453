import QtQuick
import QtTest
import Vurkware.tyxir 1.0

TestCase {
    id: testCase
    name: "Registration"

    Component {
        id: rootComponent
        PyrroxModel {}
    }
    Component {
        id: documentComponent
        DocumentModel {}
    }

    function test_rootModelOpensAndClosesDocuments() {
        var root = createTemporaryObject(rootComponent, testCase)
        verify(root !== null)
        compare(root.documents.count, 0)
        compare(root.activeDocument, null)
        var doc = root.createDocument()
        compare(root.activeDocument, doc)
        compare(root.documents.count, 1)
        compare(doc.isFile, true)
        compare(doc.isActive, true)
        verify(doc.paletteIndex >= 0)
        compare(doc.paletteIndex, root.palettes.indexOf("Grayscale"))
        compare(doc.filterStatus, DocumentModel.FILTER_READY)
        root.deleteDocument(doc)
        compare(root.activeDocument, null)
        compare(root.documents.count, 0)
    }

    function test_documentMadeByQmlHasNoRoot() {
        var doc = createTemporaryObject(documentComponent, testCase)
        verify(doc !== null)
        compare(doc.paletteIndex, -1)
        compare(doc.palettes, null)
        compare(doc.isFile, true)
    }

    Component {
        id: enhancementComponent
        ImageEnhancementModel {}
    }

    // Made by QML, the model has no document: it keeps what is written and posts nothing.
    function test_enhancementMadeByQmlKeepsItsValues() {
        var model = createTemporaryObject(enhancementComponent, testCase)
        verify(model !== null)
        model.scaleMode = ImageEnhancementModel.SCALE_LINEAR
        compare(model.scaleMode, ImageEnhancementModel.SCALE_LINEAR)
        model.levelAndSpanIndex = 7
        compare(model.levelAndSpan, ImageEnhancementModel.LS_FROM_IMAGE)
        compare(model.levelAndSpanStrings, ["From Image", "From Active ROI", "Manual"])
        compare(model.findNearestScaleValueIndex(3.5), 0)
    }

    function test_documentHandsOutItsControls() {
        var doc = createTemporaryObject(documentComponent, testCase)
        compare(doc.imageEnhancement.scaleMode, ImageEnhancementModel.SCALE_PE)
        compare(doc.segmentation.maxValueScaled, 1)
        compare(doc.objectParameters.override, false)
        compare(doc.fovModel.valid, false)
        compare(doc.realtime.filenamePrefix, "Snap")
        compare(doc.lastSnapshotFilename, "")
    }

    Component {
        id: roiListComponent
        RoiListModel {}
    }
    Component {
        id: roiComponent
        RoiModel {}
    }
    SignalSpy {
        id: nameSpy
        signalName: "nameChanged"
    }

    function test_documentOwnsItsRoiList() {
        var doc = createTemporaryObject(documentComponent, testCase)
        verify(doc.rois !== null)
        compare(doc.rois.rois.count, 0)
        compare(doc.rois.activeRoi, null)
        compare(doc.rois.imageRoi, null)
        compare(doc.rois.getRoiColorCount(), 16)
    }

    // Models made by QML have no document: their setters store and signal, nothing is posted.
    function test_roiModelsMadeByQmlAreNullSafe() {
        var list = createTemporaryObject(roiListComponent, testCase)
        compare(list.NewName(RoiModel.RECT), "Rectangle 1")
        compare(list.NextPaletteIndex(), 0)
        list.load("file:///nowhere.roi")
        list.save("file:///nowhere.roi")
        list.removeAllRois()
        compare(list.rois.count, 0)
        var roi = createTemporaryObject(roiComponent, testCase)
        nameSpy.target = roi
        roi.name = "Spot"
        compare(roi.name, "Spot")
        compare(nameSpy.count, 1)
        roi.points = [Qt.point(-3.5, 2), Qt.point(-1.5, 4.2)]
        compare(roi.bounds, Qt.rect(-3, 2, 2, 3))
        roi.color = "blue"
        compare(roi.paletteIndex, -1)
        roi.isActive = true
        compare(roi.isActive, true)
        roi.save("file:///nowhere.roi")
        list.removeRoi(roi)
        compare(roi.name, "Spot")
    }

    function test_enumsRefuseCreationAndGiveUnits() {
        var message = ""
        try {
            Qt.createQmlObject("import Vurkware.tyxir 1.0\nEnums {}", testCase, "enums")
        } catch (e) {
            message = e.qmlErrors[0].message
        }
        compare(message, "Namespace cannot be created.")
        var units = [["None", 0], ["Counts", 4], ["Celsius", 9], ["Kelvin", 11], ["Radiance", 31], ["Percent", 41]]
        for (var i = 0; i < units.length; ++i)
            compare(Enums[units[i][0]], units[i][1], units[i][0])
    }

    function test_utilsIsOneObject() {
        compare(Utils, setup.utilsInstance())
        verify(Utils.standardUnitNames.length > 0)
        verify(setup.utilsSharedByTwoEnginesAndOutlivesThem())
        // This engine's object is still the process's after the two others went.
        compare(Utils, setup.utilsInstance())
    }

    Component {
        id: quickCollectionComponent
        QuickCollectionModel {}
    }
    Component {
        id: browserComponent
        XvorFileBrowserModel {}
    }

    // No movie service runs here: no drive, no recorder movies, and the root shows no folder.
    function test_collectionModelsAreCreatable() {
        var root = createTemporaryObject(rootComponent, testCase)
        verify(root.quickCollection !== null)
        var quick = createTemporaryObject(quickCollectionComponent, testCase)
        compare(quick.ssdPresent, false)
        compare(quick.xvorPresent, false)
        compare(quick.xvorEnabled, true)
        compare(quick.xvorItems.count, 0)
        verify(quick.directory.startsWith("file:"))
        var browser = createTemporaryObject(browserComponent, testCase)
        compare(browser.path, "/")
        compare(browser.navList.count, 1)
        compare(browser.nodeList.count, 0)
        compare(browser.sortMode, XvorFileBrowserModel.SORT_BY_NAME_ASCENDING)
        compare(XvorFileBrowserModel.SORT_BY_DATE_DESCENDING, 5)
        compare(XvorFileBrowserModel.MODE_ADDING_FILES_TO_BATCH, 1)
        browser.sortMode = XvorFileBrowserModel.SORT_BY_SIZE_DESCENDING
        compare(browser.sortMode, XvorFileBrowserModel.SORT_BY_SIZE_DESCENDING)
    }

    Component {
        id: batchComponent
        BatchExtractModel {}
    }

    // The batch model is made by QML, its entries only by the model.
    function test_batchExtractionEntriesComeFromTheModel() {
        var batch = createTemporaryObject(batchComponent, testCase)
        compare(batch.extracting, false)
        compare(batch.currentEntryFileNumber, -1)
        var entry = batch.add("file:///data/cold.zdq")
        compare(batch.entries.count, 1)
        compare(entry.outFile, "cold.zdq")
        compare(entry.status, BatchExtractEntry.STATUS_NOT_STARTED)
        entry.rangeType = BatchExtractEntry.RANGE_IRIG
        compare(entry.rangeType, 2)
        entry.startTimeString = "045:13:05:09.007"
        compare(entry.startTimeString, "045:13:05:09.007")
        compare(BatchExtractEntry.STATUS_SUCCEEDED, 3)
        var message = ""
        try {
            Qt.createQmlObject("import Vurkware.tyxir 1.0\nBatchExtractEntry {}", testCase, "entry")
        } catch (e) {
            message = e.qmlErrors[0].message
        }
        compare(message, "Must get from parent model.")
        batch.removeAll()
        compare(batch.entries.count, 0)
    }

    function test_nullEngineInstallsNoProvider() {
        compare(setup.hasImageProviders, false)
    }

    Component {
        id: imageViewComponent
        RoiImageView {
            width: 400
            height: 300
        }
    }

    // The image view is a creatable item whose writes from QML pass through its setters.
    function test_imageViewIsCreatable() {
        var view = createTemporaryObject(imageViewComponent, testCase)
        verify(view !== null)
        compare(view.mode, RoiImageView.EDIT)
        view.mode = RoiImageView.ADD_SQUARE
        compare(view.mode, 9)
        view.angle = 100
        compare(view.angle, 90)
        view.zoom = 25
        compare(view.zoom, 10)
        var list = createTemporaryObject(roiListComponent, testCase)
        view.rois = list
        compare(view.rois, list)
    }
}
