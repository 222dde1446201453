// The workspace document through the worker: the mode texts, what the writer puts where
// (checked with xmllint), the reader's rules, and the dirty state with saving into the file.
#include "ShownMovieFixture.h"

#include "tyx/File.h"
#include "tyx/FileSystem.h"
#include "tyx/XMLFile.h"
#include "tyx/ir/ImageFilter.h"
#include "tyx/reduce/WorkspaceReduceObject.h"
#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"
#include "tyxir/export/QMTFileSystem.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using Probe = DocumentModelWorkerProbe;
using Entries = std::vector<std::string>;
using tyx::reduce::CWorkspaceReduceObject;

// The independent reader's answer for a movie ("blocks" or "frames"), its complaint after
// "failed: " when it fails.
std::string ZdqReader(const char* command, const std::string& path) {
    // The status starts at -1, so an answer counts as good only once the command has set it to 0.
    // The error stream is folded into the output, which is how the complaint ends up after
    // "failed: ".
    int status = -1;
    std::string out = tyx::test::RunCommand(tyx::test::ShellQuote(tyx::test::Python()) + " " +
                                                tyx::test::ShellQuote(ZDQ_READER) + " " + command + " " +
                                                tyx::test::ShellQuote(path) + " 2>&1",
                                            &status);
    // The answer comes back unstripped, so callers compare against text that still has its
    // newline, such as "3\n".
    return status == 0 ? out : "failed: " + out;
}

// How many blocks of the workspace record the independent reader finds in a movie, -1 when it
// cannot read the movie.
int WorkspaceBlocks(const std::string& path) {
    // The failure prefix is tested before counting, so an unreadable movie gives -1 and cannot
    // pass for a movie with 0 records.
    const std::string blocks = ZdqReader("blocks", path);
    if (blocks.rfind("failed: ", 0) == 0)
        return -1;
    // Records are recognised by the text form of the record's class id in the reader's listing, so
    // the count is the number of places where that id occurs.
    const std::string id = tyx::CGUID::ToString(CWorkspaceReduceObject::classTypeID()).str();
    int count = 0;
    for (std::size_t at = blocks.find(id); at != std::string::npos; at = blocks.find(id, at + 1))
        ++count;
    return count;
}

// Each table is walked from -1 to its size, so both neighbours of the valid range are tested as
// well. With nine scale modes, -1 and 9 must print "Error", while 7 prints "DDE" and "DDE" parses
// back to 7.
TEST(WorkspaceModeTexts, WriteTheTableAndParseIgnoringCaseWithZeroForTheRest) {
    const std::vector<std::string> scale = {"PE",   "Linear", "Custom", "Red", "Green",
                                            "Blue", "RGB",    "DDE",    "APE"};
    const std::vector<std::string> level = {"FromImage", "FromActiveROI", "Manual", "FromSegmentation"};
    const std::vector<std::string> fusion = {"Thermal", "Blending", "Fusion", "PIP", "VBQ", "Visible"};
    for (int v = -1; v <= int(scale.size()); ++v) {
        const bool in = v >= 0 && v < int(scale.size());
        // The table is indexed only when v is inside it; the conditional keeps -1 and the size
        // from reaching scale[v].
        EXPECT_EQ(tyx::ir::ScaleModeToString(tyx::ir::EScaleMode(v)), in ? scale[v] : "Error") << v;
        if (in) {
            EXPECT_EQ(int(tyx::ir::ParseScaleMode(scale[v].c_str())), v);
        }
    }
    for (int v = -1; v <= int(level.size()); ++v) {
        const bool in = v >= 0 && v < int(level.size());
        EXPECT_EQ(tyx::ir::LevelAndSpanToString(tyx::ir::ELevelAndSpan(v)), in ? level[v] : "Error") << v;
        if (in) {
            EXPECT_EQ(int(tyx::ir::ParseLevelAndSpan(level[v].c_str())), v);
        }
    }
    for (int v = -1; v <= int(fusion.size()); ++v) {
        const bool in = v >= 0 && v < int(fusion.size());
        EXPECT_EQ(tyx::ir::VbqFusionModeToString(tyx::ir::EVbqFusionMode(v)), in ? fusion[v] : "Error") << v;
        if (in) {
            EXPECT_EQ(int(tyx::ir::ParseVbqFusionMode(fusion[v].c_str())), v);
        }
    }
    // Every text goes through all three parsers, so a word of one table must give 0 in the other
    // two: "MANUAL" is 2 for the level and 0 for scale and fusion. "Manual " shows that a trailing
    // space is not trimmed, and "apex" that beginning with "APE" is not enough. "Error", which the
    // writers print for a bad value, parses to 0 like other unknown text.
    struct Case {
        const char* text;
        int scale, level, fusion;
    } cases[] = {
        {"pe", 0, 0, 0},        {"dde", 7, 0, 0},     {"MANUAL", 0, 2, 0}, {"pip", 0, 0, 3},
        {"Automatic", 0, 0, 0}, {"Error", 0, 0, 0},   {"", 0, 0, 0},       {"Manual ", 0, 0, 0},
        {"fromimage", 0, 0, 0}, {"VISIBLE", 0, 0, 5}, {"apex", 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(int(tyx::ir::ParseScaleMode(c.text)), c.scale) << c.text;
        EXPECT_EQ(int(tyx::ir::ParseLevelAndSpan(c.text)), c.level) << c.text;
        EXPECT_EQ(int(tyx::ir::ParseVbqFusionMode(c.text)), c.fusion) << c.text;
    }
}

// Fixture for the workspace tests. It drives the writer and the reader on the worker's thread
// through the probe, exchanges the record's text with the test, and notes signals that the tests
// compare together with the base fixture's log. Helpers that touch the document block until their
// job has run, so a test can look at the result on its next line.
class Workspace : public ShownMovieTest {
protected:
    // The connections are direct, so each lambda runs on the thread that emits the signal, during
    // the emission. By the time a blocking Read() returns, what it emitted on the worker's thread
    // has been noted.
    void SetUp() override {
        ShownMovieTest::SetUp();
        // The chain is noted as its filter names joined by commas, so an empty chain reads
        // "initFilterChain()" and a null entry would show as "null" instead of crashing the test.
        QObject::connect(
            worker, &DocumentModelWorker::initFilterChain, worker,
            [this](bool, QList<tyx::ir::IImageFilterPtr> filters) {
                std::string names;
                for (const auto& f : filters)
                    names += (names.empty() ? "" : ",") + (f ? f->name().str() : std::string("null"));
                Note("initFilterChain(" + names + ")");
            },
            Qt::DirectConnection);
        QObject::connect(
            worker, &DocumentModelWorker::initImageObjectParameters, worker,
            [this](bool, tyx::reduce::CObjectParametersReduceObject) { Note("initImageObjectParameters"); },
            Qt::DirectConnection);
        QObject::connect(
            worker, &DocumentModelWorker::initLevelAndSpanMode, worker,
            [this](tyx::ir::ELevelAndSpan mode) {
                Note("initLevelAndSpanMode(" + std::to_string(mode) + ")");
            },
            Qt::DirectConnection);
        QObject::connect(
            worker, &DocumentModelWorker::initPalette, worker,
            [this](QString name) { Note("initPalette(" + name.toStdString() + ")"); }, Qt::DirectConnection);
        QObject::connect(
            worker, &DocumentModelWorker::initNucConfig, worker,
            [this](bool, bool) { Note("initNucConfig"); }, Qt::DirectConnection);
        QObject::connect(
            worker, &DocumentModelWorker::initShowSaturationColors, worker,
            [this](bool) { Note("initShowSaturationColors"); }, Qt::DirectConnection);
    }
    // Called from whichever thread emits, while the test reads or clears the notes from its own;
    // hence the lock.
    void Note(const std::string& entry) {
        std::lock_guard lock(notesMutex);
        notes.push_back(entry);
    }
    // Returns a copy made under the lock, so the caller can walk it while further signals are
    // being noted.
    Entries Notes() {
        std::lock_guard lock(notesMutex);
        return notes;
    }

    // A shown movie with a visual image in the worked state, fused picture-in-picture in a window.
    void OpenFusedWorkState();
    // The record's text, empty without a record.
    std::string RecordText() {
        // The text is copied into a std::string under the read lock, so nothing of the record is
        // referenced after the job ends. A missing record and a record with empty text both come
        // back as an empty string.
        return worker
            ->run([this] {
                tyx::reduce::CReduceObjectsReadLock lock(*worker->reduceObjects());
                const auto r =
                    std::as_const(*worker->reduceObjects()).GetObjectByType<CWorkspaceReduceObject>(-1);
                return r ? r->text.str() : std::string();
            })
            .result();
    }
    // Puts text straight into the record without going through the writer or the reader. The
    // document's settings therefore stay as they are until Read() applies the text, and a
    // following Write() replaces it.
    void SetRecordText(const std::string& text) {
        worker
            ->run([this, text] {
                tyx::reduce::CReduceObjectsWriteLock lock(*worker->reduceObjects());
                worker->reduceObjects()->GetObjectByType<CWorkspaceReduceObject>(-1, true)->text =
                    tyx::CString(text.c_str());
            })
            .waitForFinished();
    }
    // Serialises the current state into the record and returns the resulting text. This does not
    // save into the movie file; SaveWorkspace() does that.
    std::string Write(bool includeRois = true) {
        worker->run([this, includeRois] { Probe::WriteWorkspace(*worker, includeRois); }).waitForFinished();
        return RecordText();
    }
    // Applies whatever text the record holds now to the document, so tests place their text with
    // SetRecordText() first.
    void Read() {
        worker->run([this] { Probe::ReadWorkspace(*worker); }).waitForFinished();
    }
    // xmllint's answer to an XPath expression over text.
    std::string XPath(const std::string& text, const std::string& expression) {
        const std::string path = dir.path() + "/workspace.xml";
        // The stream is a temporary that is destroyed at the end of this statement, which flushes
        // and closes the file before xmllint opens it. The same file is overwritten by each call.
        std::ofstream(path) << text;
        int status = 0;
        // The status is not looked at: on failure xmllint's message is part of the output, so the
        // comparison in the test fails and prints the complaint.
        std::string out = tyx::test::RunCommand("xmllint --xpath " + tyx::test::ShellQuote(expression) + " " +
                                                    tyx::test::ShellQuote(path) + " 2>&1",
                                                &status);
        // xmllint ends its answer with a newline. Trailing spaces go too, so a value's own
        // trailing spaces cannot be checked through this helper.
        while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
            out.pop_back();
        return out;
    }

    // Guards notes, which is filled on the emitting thread and read on the test's thread.
    std::mutex notesMutex;
    Entries notes;
    // Holds the XML file given to xmllint and the movies and packages that the tests create.
    tyx::test::CTempDir dir;
};

// The state of a worked file: a locked scale, manual level and span with values in two units,
// a filter chain and one ROI.
void WorkState(DocumentModelWorker* worker) {
    // The locked scale is what makes the writer include the 257 values of customScale; the first
    // test unlocks it again and expects them gone.
    worker->SetLockScale(true);
    // Two ranges are set with a change of unit between them, so two units hold a range of their
    // own: 10 to 40 in the first and 290 to 310 in kelvin. With SetUnit first, both calls would be
    // made in kelvin.
    worker->SetLevelAndSpan(tyx::ir::LS_MANUAL, 10.0, 40.0);
    worker->SetUnit(tyx::EUnit(5), tyx::eTempKelvin);
    worker->SetLevelAndSpan(tyx::ir::LS_MANUAL, 290.0, 310.0);
    worker->AddFilter(tyx::ir::CreateImageFilterByName("Sliding Subtraction"));
    worker
        ->run([worker] {
            // The region is built and added in a job on the worker's thread. It gets two points
            // because a later test changes points[1].
            tyx::reduce::SRoiPtr roi(new tyx::reduce::SRoi);
            roi->name = "spot";
            roi->points.push_back({2, 3});
            roi->points.push_back({20, 30});
            worker->rois()->add(roi);
        })
        .waitForFinished();
}

void Workspace::OpenFusedWorkState() {
    OpenShown();
    worker
        ->run([this] {
            // The source is marked as having a visual image before any fusion option is set; the
            // fused tests expect a vbqFusionOptions element in the written text on that ground.
            tyx::reduce::CReduceObjectsWriteLock lock(*worker->reduceObjects());
            worker->reduceObjects()->GetSourceInfo(true)->visualImageAvailable = true;
        })
        .waitForFinished();
    WorkState(worker);
    worker->SetVbqFusionOptions(tyx::ir::VBQ_FUSION_PICTURE_IN_PICTURE, 0.25, 3.0);
    // QRect takes x, y, width and height, while the document stores edges, and QRect's right and
    // bottom are inclusive: left 3, top 2, right 3 + 21 - 1 = 23, bottom 2 + 11 - 1 = 12.
    worker->SetVbqFusionPipWindow(QRect(3, 2, 21, 11));
    // Waits for the commands above, so that the caller starts from the finished state.
    Sync();
}

// Checks the written text against the document's state: which children and attributes appear and
// in which order, then what disappears when the scale is unlocked and the regions are left out.
TEST_F(Workspace, TheWrittenDocumentHasItsChildrenInOrderAndOnlyWhatItsStateCalls) {
    OpenShown();
    WorkState(worker);
    const std::string text = Write();
    ASSERT_FALSE(text.empty());
    const std::vector<std::string> order = {
        "segmentation", "objectParameters", "scaleOptions", "levelAndSpan", "source",
        "roiList",      "palette",          "imageView",    "filterChain",  "playBounds"};
    // Two children depend on the state of the opened movie, so the test asks the document about
    // them and builds its expectation from the answers instead of assuming either case.
    const bool fusion =
        worker->run([this] { return Probe::pipeline(*worker).vbqFusionSupported(); }).result();
    const bool objPar =
        worker->run([this] { return bool(worker->reduceObjects()->GetObjectParameters(false)); }).result();
    std::vector<std::string> expected;
    for (const auto& name : order)
        if (name != "objectParameters" || objPar)
            expected.push_back(name);
    // The fusion element belongs directly after levelAndSpan. With objectParameters present, that
    // is position 3 and the insertion goes to index 4; without it, everything moves up by one and
    // the index is 3.
    if (fusion)
        expected.insert(expected.begin() + (objPar ? 4 : 3), "vbqFusionOptions");
    // The count comes first because the loop below looks only at the expected positions and would
    // not notice an extra child at the end.
    EXPECT_EQ(XPath(text, "count(/workspaceFileSettings/*)"), std::to_string(expected.size())) << text;
    // XPath positions start at 1, hence i + 1.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(XPath(text, "name(/workspaceFileSettings/*[" + std::to_string(i + 1) + "])"), expected[i]);
    EXPECT_EQ(XPath(text, "count(//vbqFusionOptions)"), fusion ? "1" : "0");
    // Attribute order as the table gives it.
    const std::vector<std::string> sourceAttributes = {"unit", "temperatureType", "applyNUC", "applyBP",
                                                       "showSaturationColors"};
    // XPath itself leaves the order of attributes open, but xmllint returns them in document
    // order, which makes a check by position meaningful.
    for (std::size_t i = 0; i < sourceAttributes.size(); ++i)
        EXPECT_EQ(XPath(text, "name(/workspaceFileSettings/source/@*[" + std::to_string(i + 1) + "])"),
                  sourceAttributes[i]);
    const std::vector<std::string> viewAttributes = {"zoom", "panX", "panY", "hFlip", "vFlip", "angle"};
    for (std::size_t i = 0; i < viewAttributes.size(); ++i)
        EXPECT_EQ(XPath(text, "name(/workspaceFileSettings/imageView/@*[" + std::to_string(i + 1) + "])"),
                  viewAttributes[i]);
    // The locked scale: 257 numbers, single spaces.
    const std::string scale = XPath(text, "string(/workspaceFileSettings/scaleOptions/customScale)");
    // 257 numbers have 256 separators. The next check rules out doubled spaces, so 256 spaces
    // cannot come from fewer numbers set further apart.
    EXPECT_EQ(std::count(scale.begin(), scale.end(), ' '), 256) << scale;
    EXPECT_EQ(scale.find("  "), std::string::npos);
    EXPECT_EQ(XPath(text, "string(/workspaceFileSettings/levelAndSpan/@mode)"), "Manual");
    EXPECT_EQ(XPath(text, "count(/workspaceFileSettings/levelAndSpan/levelAndSpanValues/levelAndSpanValue)"),
              "4")
        << "Celsius and kelvin set, the other two temperature scales derived from them";
    EXPECT_EQ(XPath(text, "count(/workspaceFileSettings/roiList/roi)"), "1");
    EXPECT_EQ(XPath(text, "string(/workspaceFileSettings/filterChain/filters/filter/@name)"),
              "Sliding Subtraction");
    // The movie has three frames, counted from 0, so the last one is 2.
    EXPECT_EQ(XPath(text, "string(/workspaceFileSettings/playBounds/@end)"), "2");

    // Unlocked and not Custom: no scale. Without the ROIs: no list, and dirty against one with them.
    worker->SetLockScale(false);
    // The unlock has to be finished before the writer runs, otherwise the scale could still be in
    // the text.
    Sync();
    worker->run([this] { Probe::WriteWorkspace(*worker, true); }).waitForFinished();
    const std::string unlocked = RecordText();
    EXPECT_EQ(XPath(unlocked, "count(//customScale)"), "0");
    // Saving makes the text with the region list the one that later texts are compared with, and
    // the document clean. Without this baseline the next write could not show a change from clean
    // to dirty.
    worker->SaveWorkspace();
    Sync();
    ASSERT_FALSE(worker->run([this] { return Probe::workspaceDirty(*worker); }).result());
    log->clear();
    // The text now lacks the list that the saved one has, so the comparison alone turns the
    // document dirty; no setting was changed.
    const std::string withoutRois = Write(false);
    EXPECT_EQ(XPath(withoutRois, "count(//roiList)"), "0");
    EXPECT_TRUE(worker->run([this] { return Probe::workspaceDirty(*worker); }).result());
    // Exactly one announcement is expected, for the one change from clean to dirty.
    EXPECT_EQ(log->only({"workspaceDirtyChanged"}), Entries{"workspaceDirtyChanged(1)"});
}

// A round trip: the reader must restore everything that the writer printed, and the text read
// becomes the saved one, so writing it again finds no difference.
TEST_F(Workspace, WriteReadWriteGivesTheSameTextAndTheSecondWriteEmitsNothing) {
    OpenShown();
    WorkState(worker);
    // Zoom, pan, one flip and the angle get distinctive values, and the pan has a negative
    // fraction, so a field that is lost or swapped on the way changes the second text.
    worker->setImageViewSettings(2.5, QPointF(5.0, -3.25), true, false, 90);
    const std::string first = Write();
    Read();
    // Cleared after the read, which may itself announce the clean state; from here on only the
    // second write is observed.
    log->clear();
    const std::string second = Write();
    EXPECT_EQ(first, second);
    EXPECT_TRUE(log->only({"workspaceDirtyChanged"}).empty());
    EXPECT_FALSE(worker->run([this] { return Probe::workspaceDirty(*worker); }).result());
}

// One reader rule: the XML to read, the capability it is read under, and the signals it must
// cause.
struct ReaderCase {
    const char* name;
    const char* body; // children of the root
    bool canUseAllFilters;
    // Each entry is a prefix of the real one, so "initScaleOptions(7,7," leaves the remaining
    // arguments open. An empty list demands that none of the watched signals came.
    Entries expected; // notes and log entries, in order, of the names in `watched`
    // Signal names without arguments. The received entries are gathered name by name in this
    // order, so `expected` has to list them in the same order.
    std::vector<const char*> watched;
};

// Runs a table of small documents through the reader and compares the signals, then checks the
// rules for the custom scale, the pan and unreadable text directly on the state.
TEST_F(Workspace, TheReaderAppliesItsRules) {
    // The numbers 1 to 256 separated by spaces, one short of a full scale.
    const std::string scale256 = [] {
        std::string s = "1";
        for (int i = 1; i < 256; ++i) {
            s += ' ';
            s += std::to_string(i + 1);
        }
        return s;
    }();
    // The missing number follows a newline and a space, so this also tests that the reader accepts
    // mixed white space between numbers.
    const std::string scale257 = scale256 + "\n 257";
    // Three filters, of which only "Sliding Subtraction" is expected to survive when the document
    // may not use all filters.
    const std::string chain = "<filterChain enabled=\"true\"><filters><filter name=\"Gain\"/>"
                              "<filter name=\"Sliding Subtraction\"/><filter name=\"Median\"/></filters>"
                              "</filterChain>";
    // The numbers follow from the input. "dde" is index 7 of the scale modes and the second 7 is
    // plateauP, which is kept even when an unknown mode falls back to 0. The window signal gives
    // left, top, right, bottom, "3 2 23 12", although the attributes come in another order. With
    // three frames the bounds are limited to 2, so 1 to 900 becomes 1,2 and 120 to 900 becomes
    // 2,2.
    const ReaderCase cases[] = {
        {"lower-case dde",
         "<scaleOptions mode=\"dde\" plateauP=\"7\"/>",
         false,
         {"initScaleOptions(7,7,"},
         {"initScaleOptions"}},
        {"unknown mode",
         "<scaleOptions mode=\"Automatic\" plateauP=\"7\"/>",
         false,
         {"initScaleOptions(0,7,"},
         {"initScaleOptions"}},
        {"pip",
         "<vbqFusionOptions mode=\"pip\"><pip top=\"2\" left=\"3\" bottom=\"12\" "
         "right=\"23\"/></vbqFusionOptions>",
         false,
         {"vbqFusionModeChanged(3)", "vbqFusionPIPWindowChanged(3 2 23 12)"},
         {"vbqFusionModeChanged", "vbqFusionPIPWindowChanged"}},
        {"objectParameters without override",
         "<objectParameters emissivity=\"0.5\"/>",
         false,
         {},
         {"initImageObjectParameters"}},
        {"objectParameters with override",
         "<objectParameters override=\"true\" emissivity=\"0.5\"/>",
         false,
         {"initImageObjectParameters"},
         {"initImageObjectParameters"}},
        {"bounds past the end",
         "<playBounds start=\"1\" end=\"900\"/>",
         false,
         {"initPlayBounds(1,2)"},
         {"initPlayBounds"}},
        {"start past the end",
         "<playBounds start=\"120\" end=\"900\"/>",
         false,
         {"initPlayBounds(2,2)"},
         {"initPlayBounds"}},
        {"chain without the capability",
         chain.c_str(),
         false,
         {"initFilterChain(Sliding Subtraction)"},
         {"initFilterChain"}},
        {"chain with the capability",
         chain.c_str(),
         true,
         {"initFilterChain(Gain,Sliding Subtraction,Median)"},
         {"initFilterChain"}},
        {"announce order",
         "<playBounds start=\"0\" end=\"1\"/><palette name=\"Iron\"/><filterChain enabled=\"false\"/>"
         "<levelAndSpan mode=\"Manual\"/><source unit=\"Counts\"/><scaleOptions/><segmentation/>",
         false,
         {"workspaceDirtyChanged(0)", "initScaleOptions", "initNucConfig", "initUnit",
          "initShowSaturationColors", "initSegmentation", "initLevelAndSpanMode(2)", "initLevelAndSpan",
          "initPalette(Iron)", "initFilterChain()", "initPlayBounds", "updateFov"},
         {"workspaceDirtyChanged", "initScaleOptions", "initNucConfig", "initUnit",
          "initShowSaturationColors", "initSegmentation", "initLevelAndSpanMode", "initLevelAndSpan",
          "initPalette", "initFilterChain", "initPlayBounds", "updateFov"}},
    };
    OpenShown();
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        worker->run([this, &c] { Probe::SetCanUseAllFilters(*worker, c.canUseAllFilters); })
            .waitForFinished();
        // The cases share one document, so the range left by the case before is reset here.
        worker->run([this] { Probe::pipeline(*worker).levelAndSpanRange()->Reset(); }).waitForFinished();
        SetRecordText(std::string("<workspaceFileSettings>") + c.body + "</workspaceFileSettings>");
        // Dirty again, so that a found workspace announces the clean state.
        Write();
        // The write above has replaced the case's text by the current state's, so the text is put
        // back before it is read.
        SetRecordText(std::string("<workspaceFileSettings>") + c.body + "</workspaceFileSettings>");
        log->clear();
        {
            // The lock has its own block because it must be released before Read(): the reader's
            // signals take the same mutex on the worker's thread while this thread waits for the
            // job, and holding it would block both.
            std::lock_guard lock(notesMutex);
            notes.clear();
        }
        Read();
        Entries got;
        // Log and notes merged by the order of the watched names is enough where each name comes once.
        Entries all = log->entries();
        for (const auto& n : Notes())
            all.push_back(n);
        for (const char* name : c.watched)
            for (const auto& e : all)
                if (e.substr(0, e.find('(')) == name)
                    got.push_back(e);
        // An ASSERT, because the loop below indexes both lists with the same i and needs them
        // equally long.
        ASSERT_EQ(got.size(), c.expected.size()) << ::testing::PrintToString(got);
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].substr(0, c.expected[i].size()), c.expected[i]) << got[i];
    }
    // The scale: 256 numbers are ignored, 257 under a lock with mode PE are loaded.
    const auto scale0 = [this] {
        return worker
            ->run([this] {
                double v[257];
                // The scale of the next update, which a locked scale gives.
                Probe::pipeline(*worker).UpdateScale();
                Probe::pipeline(*worker).GetScale(v, nullptr);
                return v[256];
            })
            .result();
    };
    const double before = scale0();
    SetRecordText("<workspaceFileSettings><scaleOptions mode=\"PE\" lockScale=\"true\"><customScale>" +
                  scale256 + "</customScale></scaleOptions></workspaceFileSettings>");
    Read();
    // A list that is too short is dropped as a whole and the scale in force stays.
    EXPECT_EQ(scale0(), before);
    SetRecordText("<workspaceFileSettings><scaleOptions mode=\"PE\" lockScale=\"true\"><customScale>" +
                  scale257 + "</customScale></scaleOptions></workspaceFileSettings>");
    Read();
    // The list counts from 1, so index 256 holds 257.
    EXPECT_EQ(scale0(), 257.0);
    // A pan that is not a number: both coordinates 0.
    SetRecordText("<workspaceFileSettings><imageView panX=\"nan\" panY=\"4\"/></workspaceFileSettings>");
    Read();
    // panY is a proper 4 here, yet it is dropped as well: one bad coordinate resets the pair.
    EXPECT_EQ(worker->run([this] { return Probe::viewPan(*worker); }).result(), QPointF(0, 0));
    // Text that is no workspace changes nothing.
    const tyx::CString saved = worker->run([this] { return Probe::savedWorkspace(*worker); }).result();
    // An empty text, a different root, an unclosed root and plain words. For each, no signal may
    // come and the saved text must stay, so a bad record cannot change the dirty comparison.
    for (const char* bad : {"", "<other/>", "<workspaceFileSettings>", "not xml"}) {
        SetRecordText(bad);
        log->clear();
        Read();
        EXPECT_TRUE(log->entries().empty()) << bad;
        EXPECT_EQ(worker->run([this] { return Probe::savedWorkspace(*worker); }).result(), saved) << bad;
    }
}

// Records read one after the other, each written and read again: the second write gives the
// first one's text, and the temperature ranges a record gives are written back as it gave them,
// not converted from another unit. Between two records the user may set the level and span,
// which drops the other units' ranges.
TEST_F(Workspace, EachRecordReadIsWrittenBackAsItGaveItsRanges) {
    // Builds a minimal record with one range in one unit. The source element comes after the
    // range, as in the writer's order, and is left out when the argument is empty.
    const auto record = [](const char* source, const char* unit, const char* min, const char* max) {
        return std::string("<workspaceFileSettings><levelAndSpan mode=\"Manual\"><levelAndSpanValues>"
                           "<levelAndSpanValue unit=\"") +
               unit + "\" min=\"" + min + "\" max=\"" + max + "\"/></levelAndSpanValues></levelAndSpan>" +
               source + "</workspaceFileSettings>";
    };
    const char* const kelvinSource = "<source unit=\"TemperatureFactory\" temperatureType=\"Kelvin\"/>";
    // The steps run on one open document, so each starts from what the step before left, and their
    // order is part of the test. 522 and 558 rankine are 290 and 310 kelvin times 1.8. The last
    // step's 531 and 567 belong to 295 and 315 kelvin, so a kelvin range left over from an earlier
    // step would show as different numbers.
    const struct {
        const char* what;
        std::string record;
        bool userSetsLevelAndSpanFirst;
        const char* unit;
        const char* min;
        const char* max;
    } steps[] = {
        {"a kelvin source with a range in kelvin", record(kelvinSource, "Kelvin", "290", "310"), false,
         "Kelvin", "290", "310"},
        {"no source, a range in rankine", record("", "Rankine", "522", "558"), false, "Rankine", "522",
         "558"},
        {"the same range after the user's level and span", record("", "Rankine", "522", "558"), true,
         "Rankine", "522", "558"},
        {"a kelvin source with a range in rankine", record(kelvinSource, "Rankine", "531", "567"), false,
         "Rankine", "531", "567"},
    };
    OpenShown();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // Puts a range of the user's between two records. The record that follows must win over
        // it.
        if (step.userSetsLevelAndSpanFirst) {
            worker->SetLevelAndSpan(tyx::ir::LS_MANUAL, 300.0, 320.0);
            Sync();
        }
        SetRecordText(step.record);
        Read();
        const std::string first = Write();
        // The value is selected by its unit, because the writer may also print the ranges of other
        // units, as the first test shows.
        const std::string value = std::string("/workspaceFileSettings/levelAndSpan/levelAndSpanValues/"
                                              "levelAndSpanValue[@unit='") +
                                  step.unit + "']/@";
        EXPECT_EQ(XPath(first, "string(" + value + "min)"), step.min) << first;
        EXPECT_EQ(XPath(first, "string(" + value + "max)"), step.max);
        // Reading back the writer's own, fuller text and writing it again must change nothing.
        Read();
        EXPECT_EQ(Write(), first);
    }
}

// Follows one movie through closing without a save, saving, saving again, a change taken back, and
// reopening. The announced dirty state is compared with the bytes on disk at each stage.
TEST_F(Workspace, TheDirtyStateFollowsTheTableAndASaveGoesIntoTheFile) {
    OpenShown();
    // A fresh file without a workspace: dirty from the start, the text compared with nothing.
    EXPECT_TRUE(worker->run([this] { return Probe::workspaceDirty(*worker); }).result());
    // Hashes the file as it is on disk, opened anew for each call, so equal digests mean that
    // nothing in the file changed.
    const auto digest = [this] {
        QFile file(QString::fromStdString(movie->path()));
        file.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    };
    // A dirty file closed with auto-save off is not written.
    worker->setShowSaturationColors(true);
    const QByteArray untouched = digest();
    worker->Close();
    Sync();
    // The change made before closing is lost here, and the file still has no workspace for the
    // next part of the test.
    EXPECT_EQ(digest(), untouched);

    OpenShown();
    log->clear();
    worker->SaveWorkspace();
    Sync();
    // The document was dirty on opening, so the save is the step that announces the clean state;
    // the digest then proves that the file was really written.
    EXPECT_EQ(log->only({"workspaceDirtyChanged"}), Entries{"workspaceDirtyChanged(0)"});
    EXPECT_NE(digest(), untouched);
    // Saving the same text again writes and emits nothing.
    const QByteArray saved = digest();
    log->clear();
    worker->SaveWorkspace();
    Sync();
    EXPECT_TRUE(log->only({"workspaceDirtyChanged"}).empty());
    EXPECT_EQ(digest(), saved);
    // Saturation on then off: dirty, then clean again without a save.
    worker->setShowSaturationColors(
        !worker->run([this] { return Probe::pipeline(*worker).showSaturationColors(); }).result());
    // The first change has to be applied before the value is read again for the second one.
    Sync();
    worker->setShowSaturationColors(
        !worker->run([this] { return Probe::pipeline(*worker).showSaturationColors(); }).result());
    Sync();
    // Dirty follows from comparing texts, not from counting changes: once the old value is back,
    // the text equals the saved one and the document is clean.
    EXPECT_EQ(log->only({"workspaceDirtyChanged"}),
              (Entries{"workspaceDirtyChanged(1)", "workspaceDirtyChanged(0)"}));
    // Neither change of the dirty state may touch the file.
    EXPECT_EQ(digest(), saved);
    // Reopened: the reader finds the workspace and the document is clean.
    worker->Close();
    Sync();
    OpenShown();
    // On its first opening this movie was dirty because it had no workspace; now the saved record
    // is found.
    EXPECT_FALSE(worker->run([this] { return Probe::workspaceDirty(*worker); }).result());
    EXPECT_FALSE(RecordText().empty());
}

// Commands run in the order they were given, so a save queued ahead of a close still finds the
// movie open.
TEST_F(Workspace, ASaveRequestedBeforeAQueuedCloseSavesFirst) {
    OpenShown();
    worker->setShowSaturationColors(true);
    Sync();
    // With the worker held, the save and the close are both waiting before either can run, which
    // makes their order the only thing tested.
    HoldWorker();
    worker->SaveWorkspace();
    worker->Close();
    OpenGate();
    Sync();
    OpenShown();
    // Without the save the movie would have no workspace and open dirty, as a fresh file does.
    // Clean together with the changed setting shows that the save came first.
    EXPECT_FALSE(worker->run([this] { return Probe::workspaceDirty(*worker); }).result());
    EXPECT_TRUE(worker->run([this] { return Probe::pipeline(*worker).showSaturationColors(); }).result());
}

// Tests how finely a change of the pan is noticed. The record's text is replaced by a marker, and
// a marker that survives the call proves that the writer did not run.
TEST_F(Workspace, ImageViewSettingsReSerialiseOnlyWhenTheyChange) {
    OpenShown();
    worker->setImageViewSettings(1.0, QPointF(5.0, 0.0), false, false, 0);
    Sync();
    const std::string stored = RecordText();
    struct Case {
        double panX;
        bool changes;
    } cases[] = {{5.0 + 1e-13, false}, {5.0 - 1e-13, false}, {5.0 + 1e-6, true}};
    for (const Case& c : cases) {
        SetRecordText("marker");
        worker->setImageViewSettings(1.0, QPointF(c.panX, 0.0), false, false, 0);
        Sync();
        EXPECT_EQ(RecordText() != "marker", c.changes) << c.panX;
        // Returns to 5.0, so that the next value is compared with it and not with the value just
        // set.
        worker->setImageViewSettings(1.0, QPointF(5.0, 0.0), false, false, 0);
        Sync();
    }
    EXPECT_FALSE(stored.empty());
}

// Checks the fusion element's place, mode and window in the text, then that reading the text
// restores them.
TEST_F(Workspace, AFusedSourceWritesItsFusionWithTheWindowAndReadsItBack) {
    OpenFusedWorkState();
    const std::string first = Write();
    EXPECT_EQ(XPath(first, "count(/workspaceFileSettings/vbqFusionOptions)"), "1") << first;
    // On this axis position 1 is the nearest sibling before the element, not the first child of
    // the root.
    EXPECT_EQ(XPath(first, "name(/workspaceFileSettings/vbqFusionOptions/preceding-sibling::*[1])"),
              "levelAndSpan");
    EXPECT_EQ(XPath(first, "name(/workspaceFileSettings/vbqFusionOptions/following-sibling::*[1])"),
              "source");
    EXPECT_EQ(XPath(first, "string(/workspaceFileSettings/vbqFusionOptions/@mode)"), "PIP");
    // The edges of the window set in OpenFusedWorkState(), in the order in which the attributes
    // must be written.
    const std::vector<std::pair<std::string, std::string>> window = {
        {"top", "2"}, {"left", "3"}, {"bottom", "12"}, {"right", "23"}};
    for (std::size_t i = 0; i < window.size(); ++i) {
        const std::string at =
            "/workspaceFileSettings/vbqFusionOptions/pip/@*[" + std::to_string(i + 1) + "]";
        EXPECT_EQ(XPath(first, "name(" + at + ")"), window[i].first);
        EXPECT_EQ(XPath(first, "string(" + at + ")"), window[i].second);
    }
    // Another window and mode, then the first text read back: the next write gives it again.
    worker->SetVbqFusionOptions(tyx::ir::VBQ_FUSION_THERMAL_BLENDING, 0.75, 1.0);
    worker->SetVbqFusionPipWindow(QRect(0, 0, 8, 8));
    Sync();
    SetRecordText(first);
    Read();
    EXPECT_EQ(worker->run([this] { return int(Probe::pipeline(*worker).vbqFusionMode()); }).result(),
              int(tyx::ir::VBQ_FUSION_PICTURE_IN_PICTURE));
    // Comparing the whole text also covers the fusion options that are not looked at one by one.
    EXPECT_EQ(Write(), first);
}

TEST_F(Workspace, AChangeAfterAWriteIsWrittenAsAWriterWithoutKeptPartsWritesIt) {
    // The writer keeps printed parts between writes; every value they are printed from, changed
    // behind the commands' back, must show in the next text as in one written from scratch, and
    // the text must be what the XML file prints for the same elements.
    OpenFusedWorkState();
    using Change = void (*)(DocumentModelWorker&);
    // The changes add up, since the document is not reset between them. They go directly to the
    // objects and not through the worker's commands, so no command can tell the writer that
    // something changed.
    const std::pair<const char*, Change> changes[] = {
        {"a region's name", [](DocumentModelWorker& w) { w.rois()->at(1)->name = "moved"; }},
        {"a region's point", [](DocumentModelWorker& w) { w.rois()->at(1)->points[1].x += 1; }},
        {"a region's isotherm bound", [](DocumentModelWorker& w) { w.rois()->at(1)->isoMax[2] = 7.5; }},
        {"a region's isotherm bounds swapped between units",
         [](DocumentModelWorker& w) { std::swap(w.rois()->at(1)->isoMax[2], w.rois()->at(1)->isoMax[3]); }},
        {"a region's minimum and maximum markers",
         [](DocumentModelWorker& w) {
             // Inverted instead of set to a fixed value, so the text changes whatever the flag
             // was.
             w.rois()->at(1)->drawMinMaxMarkers = !w.rois()->at(1)->drawMinMaxMarkers;
         }},
        {"a region added",
         [](DocumentModelWorker& w) {
             tyx::reduce::SRoiPtr roi(new tyx::reduce::SRoi);
             roi->name = "second";
             roi->points.push_back({4, 5});
             w.rois()->add(roi);
         }},
        {"the active region", [](DocumentModelWorker& w) { w.rois()->setActiveRoi(w.rois()->at(1)); }},
        {"a region removed", [](DocumentModelWorker& w) { w.rois()->remove(w.rois()->size() - 1); }},
        {"the level-and-span fractions",
         [](DocumentModelWorker& w) { Probe::pipeline(w).levelAndSpanRange()->SetScaled(0.125, 0.75); }},
        {"a level-and-span unit's bounds",
         [](DocumentModelWorker& w) {
             Probe::pipeline(w).levelAndSpanRange()->SetRange(tyx::reduce::IsoCounts, 100, 200, false);
         }},
        {"the fusion's range",
         [](DocumentModelWorker& w) {
             Probe::pipeline(w).vbqFusionLevelAndSpanRange()->SetRange(tyx::reduce::IsoCelsius, 1, 2, true);
         }},
        {"the segmentation's range",
         [](DocumentModelWorker& w) {
             Probe::pipeline(w).segmentation()->range()->SetRange(tyx::reduce::IsoKelvin, 280, 300, true);
         }},
        {"the locked scale's values",
         [](DocumentModelWorker& w) {
             double values[257];
             // The current values are fetched first, so a single entry in the middle differs from
             // the scale printed before.
             Probe::pipeline(w).GetScale(values, nullptr);
             values[128] += 0.5;
             Probe::pipeline(w).setScale(values);
             Probe::pipeline(w).UpdateScale();
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // Written anew for each change, so the kept parts match the state just before the change
        // and the comparison sees this change alone.
        const std::string before = Write();
        worker->run([this, change] { change(*worker); }).waitForFinished();
        const std::string after = Write();
        // A stale kept part would leave the old text here.
        EXPECT_NE(after, before);
        // With the kept parts gone the writer has to print everything, and the result must equal
        // the text it put together from kept parts.
        worker->run([this] { Probe::ForgetKeptWorkspaceParts(*worker); }).waitForFinished();
        EXPECT_EQ(Write(), after);
        // Parsing the text and printing it through the XML file must give it back unchanged, down
        // to white space and escaping.
        tyx::CXMLFile printed;
        ASSERT_TRUE(printed.LoadFromString(tyx::CString(after.c_str())));
        EXPECT_EQ(printed.SaveToString().str(), after);
    }
}

// A package has a settings block of its own. The test follows where the workspace comes from while
// the block is empty and where it goes once a change is saved.
TEST_F(Workspace, APackageWithAnEmptySettingsBlockOpensWithItsMainFilesWorkspaceAndSavesIntoTheBlock) {
    // The main file's own workspace shows saturation colours.
    OpenShown();
    worker->setShowSaturationColors(true);
    worker->SaveWorkspace();
    worker->Close();
    Sync();
    // Opens the movie again to take the text from what was stored in the file, not from the state
    // before the close.
    const std::string mainText = [this] {
        OpenShown();
        return RecordText();
    }();
    worker->Close();
    Sync();
    // The rest of the test relies on the main file's workspace saying true, so it stops here if
    // that is not so.
    ASSERT_NE(mainText.find("showSaturationColors=\"true\""), std::string::npos) << mainText;
    const std::string package = dir.file("package.qmt");
    tyx::TArray<tyx::CString> files;
    files.push_back(tyx::CString(movie->path().c_str()));
    // The package is created with a null pointer and size 0 for its settings; the check further
    // down confirms that the block starts out empty.
    ASSERT_TRUE(CQMTFileSystem::Create(tyx::CString(package.c_str()), files, "fixture.zdq", nullptr, 0, {}));
    // Opens the package from disk for each call, independently of the worker. A package that
    // cannot be opened gives "(no package)", so it is not mistaken for an empty block.
    const auto settingsBlock = [&package] {
        CQMTFileSystem qmt;
        if (!qmt.Open(tyx::fileSystem(), tyx::CString(package.c_str())))
            return std::string("(no package)");
        const auto settings = qmt.OpenSettings();
        std::string text(settings ? std::size_t(settings->GetSize()) : 0, '\0');
        if (!text.empty()) {
            settings->SeekToBegin();
            // Cut to the number of bytes really read, so a short read does not leave zero
            // characters at the end.
            text.resize(settings->Read(text.data(), std::uint32_t(text.size())));
        }
        return text;
    };
    ASSERT_EQ(settingsBlock(), "");

    log->clear();
    worker->Open(QString::fromStdString(package));
    Sync();
    ASSERT_TRUE(log->has("opened"));
    EXPECT_TRUE(worker->run([this] { return Probe::pipeline(*worker).showSaturationColors(); }).result());
    // A workspace taken from the main file counts as found, so the document opens clean although
    // the block is empty.
    EXPECT_FALSE(worker->run([this] { return Probe::workspaceDirty(*worker); }).result());
    // A change saved goes into the settings block; reopened, the package shows it.
    worker->setShowSaturationColors(false);
    worker->SaveWorkspace();
    Sync();
    EXPECT_FALSE(worker->run([this] { return Probe::workspaceDirty(*worker); }).result());
    const std::string saved = RecordText();
    // Closed before the block is read through a second handle.
    worker->Close();
    Sync();
    // The block must hold exactly the record's text, nothing before or after it.
    EXPECT_EQ(settingsBlock(), saved);
    EXPECT_NE(saved.find("showSaturationColors=\"false\""), std::string::npos) << saved;
    worker->Open(QString::fromStdString(package));
    Sync();
    // The main file's workspace was saved with true, so false can only come from the settings
    // block, which takes precedence once it is filled.
    EXPECT_FALSE(worker->run([this] { return Probe::pipeline(*worker).showSaturationColors(); }).result());
    EXPECT_FALSE(worker->run([this] { return Probe::workspaceDirty(*worker); }).result());
}

// Looks at the saved movie with a reader that shares nothing with the worker, to show that saving
// replaces the record and keeps the frames.
TEST_F(Workspace, TheIndependentReaderFindsTheSavedRecordAndEveryFrame) {
    OpenShown();
    const std::string path = movie->path();
    EXPECT_EQ(WorkspaceBlocks(path), 0);
    // Saved twice with different texts: one record, the movie whole.
    for (const bool saturation : {true, false}) {
        worker->setShowSaturationColors(saturation);
        worker->SaveWorkspace();
        Sync();
        EXPECT_EQ(WorkspaceBlocks(path), 1) << ZdqReader("blocks", path);
        EXPECT_EQ(ZdqReader("frames", path), "3\n");
    }
}

// The worker is destroyed with an unsaved change, and the movie is examined afterwards. The change
// must be in the file if auto-save is on or a save was requested, and must be absent otherwise.
TEST_F(Workspace, DestructionWithAutoSaveOrAPendingRequestSavesBeforeClosing) {
    struct Case {
        const char* name;
        bool autoSave, request, saved;
    } cases[] = {
        {"neither", false, false, false},
        {"auto-save", true, false, true},
        {"pending request", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the movie of the case before, so that OpenShown() starts with one that has no
        // workspace and the block counts begin at 0.
        movie.reset();
        OpenShown();
        const bool shown =
            worker->run([this] { return Probe::pipeline(*worker).showSaturationColors(); }).result();
        // Inverting the value guarantees a change that a saved file can be told by.
        worker->setShowSaturationColors(!shown);
        if (c.autoSave)
            worker->setAutoSaveWorkspace(true);
        // The change and the auto-save setting are in place before the worker is held or
        // restarted.
        Sync();
        if (c.request) {
            // The request waits behind a held job when the worker is told to go: it runs before
            // the thread ends, or the destructor finds it pending; saved either way.
            HoldWorker();
            worker->SaveWorkspace();
        }
        Restart();
        EXPECT_EQ(WorkspaceBlocks(movie->path()), c.saved ? 1 : 0);
        EXPECT_EQ(ZdqReader("frames", movie->path()), "3\n");
        OpenShown();
        // Saved, the reopened value is the inverted one; not saved, it is the original. `saved !=
        // shown` says both: saved with shown false gives true, not saved with shown true gives
        // true.
        EXPECT_EQ(worker->run([this] { return Probe::pipeline(*worker).showSaturationColors(); }).result(),
                  c.saved != shown);
        // Without a save the movie still has no workspace and opens dirty; with one it opens
        // clean.
        EXPECT_EQ(worker->run([this] { return Probe::workspaceDirty(*worker); }).result(), !c.saved);
    }
}

// One movie held in memory, whatever path is opened, whose Nth write in all fails.
class CFaultyFileSystem : public tyx::CFlatFileSystem {
public:
    // A memory file that counts its writes in the owning file system. It keeps a plain reference,
    // so the file system has to outlive any use of the file.
    class CFile : public tyx::CMemFile {
    public:
        explicit CFile(CFaultyFileSystem& owner) : m_owner(owner) {}
        std::uint32_t Write(const void* data, std::uint32_t count) override {
            // The chosen write stores nothing and reports 0 bytes; those before and after it go
            // through, so it is a single failure and not a dead disk. The count starts at 1, so
            // failAt 0 matches no write.
            return ++m_owner.writes == m_owner.failAt ? 0 : tyx::CMemFile::Write(data, count);
        }

    private:
        CFaultyFileSystem& m_owner;
    };
    // The order matters: the movie is loaded while failAt is still 0, then the count is cleared of
    // the loading's own writes, and the failure is armed last. Write number failNth is thus
    // counted from the first one after loading.
    CFaultyFileSystem(const QByteArray& bytes, int failNth) : file(new CFile(*this)) {
        file->WriteBytes(bytes.constData(), std::size_t(bytes.size()));
        writes = 0;
        failAt = failNth;
    }
    // The path and the flags are ignored and the same file is handed out on each opening, rewound
    // because loading or an earlier user left its position elsewhere.
    tyx::TSharedPtr<tyx::IFile> OpenFile(const tyx::CString&, std::uint32_t) override {
        file->SeekToBegin();
        return tyx::TSharedPtr<tyx::IFile>(file);
    }
    // Copies the contents, so the result stays valid after the file system is gone.
    QByteArray bytes() const {
        return QByteArray(reinterpret_cast<const char*>(file->data()), qsizetype(file->GetSize()));
    }

    int failAt = 0; // none while the movie is loaded
    int writes = 0;
    // Shared with whoever opened it, so the contents stay available to bytes() after the pipeline
    // has closed the file.
    tyx::TSharedPtr<CFile> file;
};

TEST_F(Workspace, ASaveFailingAtAnyWriteLeavesTheMovieWholeAndTheDocumentDirty) {
    // The movie keeps an older workspace, which a failed save must not lose.
    OpenShown();
    worker->setShowSaturationColors(true);
    worker->SaveWorkspace();
    worker->Close();
    Sync();
    QFile original(QString::fromStdString(movie->path()));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The movie's bytes with the older workspace in them. Each round starts from these, so no
    // round sees the remains of a failed one.
    const QByteArray before = original.readAll();
    OpenShown();
    const std::string copy = dir.file("written.zdq");
    bool saved = false;
    // Fails the first write, then the second, and so on until a save gets through. If a save takes
    // five writes, rounds 1 to 5 fail and round 6 succeeds. The limit of 64 ends the loop should
    // no save succeed.
    for (int failAt = 1; !saved && failAt < 64; ++failAt) {
        SCOPED_TRACE(failAt);
        CFaultyFileSystem fs(before, failAt);
        const tyx::CString path(movie->path().c_str());
        ASSERT_TRUE(worker
                        ->run([&] {
                            // Replaces the file under the pipeline by the one in memory. This goes
                            // past the worker's own Open(), so the workspace is read explicitly
                            // afterwards.
                            Probe::pipeline(*worker).Close();
                            return Probe::pipeline(*worker).Open(&fs, path);
                        })
                        .result());
        Read();
        // The save must start from a clean document, otherwise being dirty afterwards would say
        // nothing about the failure.
        ASSERT_FALSE(worker->run([this] { return Probe::workspaceDirty(*worker); }).result());
        // The stored workspace has true, so this makes the texts differ and gives the save
        // something to write.
        worker->setShowSaturationColors(false);
        worker->SaveWorkspace();
        Sync();
        saved = !worker->run([this] { return Probe::workspaceDirty(*worker); }).result();
        // The pipeline must let go of the file before fs goes out of scope at the end of the
        // round, since the file refers back to it.
        worker->run([this] { Probe::pipeline(*worker).Close(); }).waitForFinished();
        // The independent reader needs a path, so the bytes go to disk. Truncating keeps a longer
        // result of an earlier round from leaving its tail behind.
        QFile out(QString::fromStdString(copy));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(fs.bytes());
        // Closed so that the bytes are on disk before the reader, another process, opens the file.
        out.close();
        EXPECT_EQ(ZdqReader("frames", copy), "3\n");
        // A failure after the new record is whole may leave the old one beside it, never none.
        const int records = WorkspaceBlocks(copy);
        // This also fails for -1, the answer for a movie that cannot be read.
        EXPECT_GE(records, 1);
        if (saved) {
            EXPECT_EQ(records, 1);
        }
        // The count reaching failAt means that the failing write took place. That must coincide
        // with the document staying dirty, in both directions.
        EXPECT_EQ(fs.writes >= failAt, !saved) << "a save is clean only when no write failed";
    }
    EXPECT_TRUE(saved) << "some write count lets the save through";
}

} // namespace
