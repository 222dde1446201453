// Qt Quick Test host of the Kdw camera views. The setup loads the built UI plug-in through the
// camera UI library's loader (its entry registers the module and the views' resources), registers
// the camera UI library's QML module, and makes a real camera model for a Kdw controller double
// over CKDWSDKMock. The tests create views through `harness.createView`, which gives each view
// the context names a host gives it (`cameraModel`, and as asked `standaloneModel`,
// `refreshCamPanelHotkey`, `fontAwesome`), and reach the camera double through `harness`.
#include "KdwUiDialogHarness.h"
#include "KdwUiDoubles.h"
#include "KdwUiNucHarness.h"
#include "KdwUiPluginHost.h"
#include "KdwUiSandbox.h"
#include "KdwUiSsdDoubles.h"

#include "tyx/cam/ui/ControllerModelFactory.h"
#include "tyx/cam/ui/InitPlugin.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QtQuickTest/quicktest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The camera values a view test scripts by name (setValue): (operation, type, member).
#define TYX_KDW_VIEWS_VALUES(V)                                                                              \
    V(GetLockinAvailable, bool, lockin)                                                                      \
    V(GetCameraLinkTypeAvailable, bool, cameraLinkAvailable)                                                 \
    V(GetCoaXPressLinkCountAvailable, bool, coaXPressAvailable)                                              \
    V(GetCoaXPressLinkCount, unsigned char, coaXPressLinks)                                                  \
    V(GetCoaXPressLinkCountWritable, bool, coaXPressWritable)                                                \
    V(GetSaturatedFlag, bool, saturated)                                                                     \
    V(MfgGetCoolerType, unsigned char, coolerType)                                                           \
    V(MfgGetCoolerPowerEnabled, bool, coolerPower)                                                           \
    V(MfgGetCoolerSetpoint, float, coolerSetpoint)                                                           \
    V(GetFPATemperature, float, fpaTemperature)                                                              \
    V(GetFPAColdTemperature, float, coldLimit)                                                               \
    V(GetVideoFormat, unsigned char, videoFormat)                                                            \
    V(GetVideoAGCMethod, unsigned char, agcMethod)                                                           \
    V(GetVideoOverlayEnabled, bool, overlayEnabled)                                                          \
    V(GetVideoAGCROIEnabled, bool, agcRoiEnabled)                                                            \
    V(GetVideoAGCROIShowWhenEnabled, bool, agcRoiShown)

// The capability queries that a profile of the Setup tab's tests answers by name.
#define TYX_VIEWS_PROFILE_FLAGS(X)                                                                           \
    X(GetFocusPresent)                                                                                       \
    X(GetFOVPresent)                                                                                         \
    X(GetFOVIsContinuous)                                                                                    \
    X(GetLensCoverPresent)                                                                                   \
    X(GetFocusMovePercentAvailable)                                                                          \
    X(GetFOVMovePercentAvailable)                                                                            \
    X(GetFocusToDistanceAvailable)                                                                           \
    X(GetFlagPresent)                                                                                        \
    X(GetFlagTemperatureControlled)                                                                          \
    X(GetFilterReplaceable)                                                                                  \
    X(GetGigEPresetSupported)
#define TYX_VIEWS_PROFILE_BYTES(X)                                                                           \
    X(GetSupportedGainLevels)                                                                                \
    X(GetLensControlType)                                                                                    \
    X(GetBoardType)                                                                                          \
    X(GetNumFilters)

// The scripted camera with a filter wheel that can come and go, the answers of a capability
// profile (a query not in the profile answers as the plain mock does: false, 0), the values of
// TYX_KDW_VIEWS_VALUES, and the AGC region with the video preset's window and the window limits;
// its recorder is the SSD tab's scripted one (an idle recorder with a drive and room for frames).
class CViewsCamera : public tyx::cam::test::CKdwUiSsdCamera {
public:
    bool filterWheel = false;
    QVariantMap profile;
#define TYX_KDW_VIEWS_MEMBER(operation, kind, member) kind member{};
    TYX_KDW_VIEWS_VALUES(TYX_KDW_VIEWS_MEMBER)
#undef TYX_KDW_VIEWS_MEMBER
    // The plain mock leaves the cooler type as the caller set it: "Undetermined" for the capability
    // record, which would otherwise take any answer below 2 for a TE cooler and keep it.
    CViewsCamera() {
        coolerType = 2;
    }
    unsigned short agcRoi[4] = {};                     // x, y, width, height
    unsigned short presetWindow[4] = {0, 0, 640, 512}; // x, y, width, height of every preset
    // minimum and maximum width, minimum and maximum height, x and y increment
    unsigned short windowLimits[6] = {16, 640, 8, 512, 16, 4};

#define TYX_KDW_VIEWS_GETTER(operation, kind, member)                                                        \
    std::uint32_t operation(kind* out) override {                                                            \
        return Put(CKdwUiCamera::operation(out), out, member);                                               \
    }
    TYX_KDW_VIEWS_VALUES(TYX_KDW_VIEWS_GETTER)
#undef TYX_KDW_VIEWS_GETTER

    std::uint32_t GetVideoAGCROI(unsigned short* x, unsigned short* y, unsigned short* width,
                                 unsigned short* height) override {
        return Four(CKdwUiCamera::GetVideoAGCROI(x, y, width, height), agcRoi, {x, y, width, height});
    }
    std::uint32_t GetWindow(unsigned char preset, unsigned short* x, unsigned short* y, unsigned short* width,
                            unsigned short* height) override {
        return Four(CKdwUiCamera::GetWindow(preset, x, y, width, height), presetWindow,
                    {x, y, width, height});
    }
    std::uint32_t GetWindowLimits(unsigned short* minWidth, unsigned short* maxWidth,
                                  unsigned short* minHeight, unsigned short* maxHeight, unsigned short* xStep,
                                  unsigned short* yStep) override {
        const std::uint32_t result =
            CKdwUiCamera::GetWindowLimits(minWidth, maxWidth, minHeight, maxHeight, xStep, yStep);
        unsigned short* const out[] = {minWidth, maxWidth, minHeight, maxHeight, xStep, yStep};
        for (int i = 0; result == 0 && i < 6; ++i)
            *out[i] = windowLimits[i];
        return result;
    }

    // The recorder plays back at 30 Hz, and the window's frame rate limit is 200 Hz.
    std::uint32_t GetSsdPlaybackRate(float* hertz) override {
        return Put(CKdwUiCamera::GetSsdPlaybackRate(hertz), hertz, 30.0f);
    }
    std::uint32_t ClocksToHertz(unsigned int clocks, double* hertz) override {
        return Put(CKdwUiCamera::ClocksToHertz(clocks, hertz), hertz, 200.0);
    }

    std::uint32_t GetFilterWheelPresent(bool* out) override {
        return Put(CKdwUiCamera::GetFilterWheelPresent(out), out, filterWheel);
    }
#define TYX_VIEWS_FLAG(name)                                                                                 \
    std::uint32_t name(bool* out) override {                                                                 \
        return Put(CKdwUiCamera::name(out), out, profile.value(QStringLiteral(#name)).toBool());             \
    }
#define TYX_VIEWS_BYTE(name)                                                                                 \
    std::uint32_t name(unsigned char* out) override {                                                        \
        return Put(CKdwUiCamera::name(out), out,                                                             \
                   static_cast<unsigned char>(profile.value(QStringLiteral(#name)).toUInt()));               \
    }
    TYX_VIEWS_PROFILE_FLAGS(TYX_VIEWS_FLAG)
    TYX_VIEWS_PROFILE_BYTES(TYX_VIEWS_BYTE)
#undef TYX_VIEWS_FLAG
#undef TYX_VIEWS_BYTE
    // The lens of a profile: "zoomRange" and "focusRange" as [minimum, maximum], "focusNear" and
    // "focusFar" (both fields of view), "lensStates" the names of the stored lens states.
    std::uint32_t GetFOVRange(unsigned int* minimum, unsigned int* maximum) override {
        return Range(CKdwUiCamera::GetFOVRange(minimum, maximum), "zoomRange", minimum, maximum);
    }
    std::uint32_t GetFocusRange(unsigned int* minimum, unsigned int* maximum) override {
        return Range(CKdwUiCamera::GetFocusRange(minimum, maximum), "focusRange", minimum, maximum);
    }
    std::uint32_t GetFocusNearPos(unsigned char fov, unsigned int* position) override {
        return Put(CKdwUiCamera::GetFocusNearPos(fov, position), position,
                   profile.value(QStringLiteral("focusNear")).toUInt());
    }
    std::uint32_t GetFocusFarPos(unsigned char fov, unsigned int* position) override {
        return Put(CKdwUiCamera::GetFocusFarPos(fov, position), position,
                   profile.value(QStringLiteral("focusFar")).toUInt());
    }
    std::uint32_t ListLensStates(tyx::TArray<kdwSDirEntry>& list) override {
        const std::uint32_t result = CKdwUiCamera::ListLensStates(list);
        if (result == 0) {
            for (const QString& name : profile.value(QStringLiteral("lensStates")).toStringList()) {
                kdwSDirEntry entry;
                entry.name = name.toStdString().c_str();
                list.push_back(entry);
            }
        }
        return result;
    }

private:
    static std::uint32_t Four(std::uint32_t result, const unsigned short (&values)[4],
                              std::initializer_list<unsigned short*> out) {
        int i = 0;
        for (unsigned short* value : out)
            if (result == 0)
                *value = values[i++];
        return result;
    }
    std::uint32_t Range(std::uint32_t result, const char* key, unsigned int* minimum, unsigned int* maximum) {
        const QVariantList range = profile.value(QString::fromLatin1(key)).toList();
        if (result == 0 && range.size() == 2) {
            *minimum = range[0].toUInt();
            *maximum = range[1].toUInt();
        }
        return result;
    }
};

// The controller with the Setup tab's window answers and the low-cost flag of a profile: a
// 640 x 512 FPA windowed in steps of 16 x 4 from 64 x 64, the window as last set.
// Its recorder downloads: DownloadSsdMovie notes its arguments, reports the progress steps that
// the test queues (stage, frames done of 200), and answers `result` once the queue is empty and
// the download is not held, or false as soon as a report is answered with a stop (an abort);
// a held download that nothing releases ends after ten seconds. FindSsdFrameLimitsForTime finds
// frames 3 to 9 unless `framesFound` is off.
class CViewsController : public tyx::cam::test::CKdwUiController {
public:
    struct SDownloads {
        std::mutex lock;
        std::condition_variable changed;
        bool hold = false, result = true, framesFound = true;
        std::deque<std::pair<int, unsigned>> steps;
        std::vector<std::string> done;     // "path first last" of each download
        std::vector<std::string> searches; // "start end" of each frame search, as the date-time prints
    } downloads;

    bool canDownloadSsdMovie() override { return true; }
    bool DownloadSsdMovie(tyx::CString path, DownloadProgress progress, unsigned first,
                          unsigned last) override {
        std::unique_lock lock(downloads.lock);
        std::string call = path.c_str();
        call += ' ';
        call += std::to_string(first);
        call += ' ';
        call += std::to_string(last);
        downloads.done.push_back(call);
        for (;;) {
            if (!downloads.steps.empty()) {
                const auto [stage, frames] = downloads.steps.front();
                downloads.steps.pop_front();
                lock.unlock();
                const int stop = progress(stage, frames, 200);
                lock.lock();
                if (stop != 0)
                    return false;
                continue;
            }
            if (!downloads.hold)
                return downloads.result;
            if (!downloads.changed.wait_for(lock, std::chrono::seconds(10),
                                            [this] { return !downloads.steps.empty() || !downloads.hold; }))
                return false;
        }
    }
    bool FindSsdFrameLimitsForTime(tyx::CDateTime start, tyx::CDateTime end, unsigned& first,
                                   unsigned& last) override {
        std::lock_guard lock(downloads.lock);
        std::string search = start.Format("%j:%H:%M:%S").c_str();
        search += ' ';
        search += end.Format("%j:%H:%M:%S").c_str();
        downloads.searches.push_back(search);
        first = 3;
        last = 9;
        return downloads.framesFound;
    }

    bool lowCost = false;
    bool windowCustom = false;
    std::uint16_t window[4] = {0, 0, 640, 512};
    bool IsLowCost() override { return lowCost; }
    bool GetCanWindowCustom(bool& can) override {
        can = windowCustom;
        return true;
    }
    bool GetCanWindowCustomOffset(bool& can) override {
        can = windowCustom;
        return true;
    }
    bool GetWindow(std::uint16_t& x, std::uint16_t& y, std::uint16_t& width, std::uint16_t& height) override {
        x = window[0];
        y = window[1];
        width = window[2];
        height = window[3];
        return true;
    }
    bool SetWindow(std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height) override {
        window[0] = x;
        window[1] = y;
        window[2] = width;
        window[3] = height;
        return true;
    }
    bool GetWindowLimits(std::uint16_t& minWidth, std::uint16_t& maxWidth, std::uint16_t& minHeight,
                         std::uint16_t& maxHeight, std::uint16_t& xIncrement,
                         std::uint16_t& yIncrement) override {
        minWidth = 64;
        maxWidth = 640;
        minHeight = 64;
        maxHeight = 512;
        xIncrement = 16;
        yIncrement = 4;
        return true;
    }
};

class CHarness : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString lastError MEMBER m_lastError NOTIFY changed)

public:
    CViewsCamera* camera = nullptr;
    CViewsController* controller = nullptr;

    // Creates the component at url below parent in a context of its own that holds names.
    Q_INVOKABLE QObject* createView(const QUrl& url, QQuickItem* parent, const QVariantMap& names) {
        QQmlEngine* engine = qmlEngine(parent);
        auto context = std::make_unique<QQmlContext>(engine->rootContext());
        for (auto it = names.begin(); it != names.end(); ++it) {
            if (QObject* object = it.value().value<QObject*>())
                context->setContextProperty(it.key(), object);
            else
                context->setContextProperty(it.key(), it.value());
        }
        QQmlComponent component(engine, url);
        QObject* object = component.isReady() ? component.beginCreate(context.get()) : nullptr;
        if (!object) {
            m_lastError = component.errorString();
            emit changed();
            return nullptr;
        }
        if (auto* item = qobject_cast<QQuickItem*>(object))
            item->setParentItem(parent);
        component.completeCreate();
        context.release()->setParent(object);
        QQmlEngine::setObjectOwnership(object, QQmlEngine::JavaScriptOwnership);
        return object;
    }

    // The capability flags the views switch on; the model copies them on the next "Connected".
    Q_INVOKABLE void setCapabilities(bool hasSsd, bool hasFilterWheel) {
        camera->ssd = hasSsd;
        camera->filterWheel = hasFilterWheel;
        controller->record.configure(controller);
        controller->Raise("Connected");
    }
    // A capability profile of the Setup tab's tests: the SDK queries' answers by name
    // (TYX_VIEWS_PROFILE_FLAGS and _BYTES, and GetFilterWheelPresent), and "lowCost" and "windowCustom" of
    // the controller; names left out answer false (0). The model copies them on the next "Connected".
    Q_INVOKABLE void setProfile(const QVariantMap& profile) {
        camera->profile = profile;
        camera->filterWheel = profile.value(QStringLiteral("GetFilterWheelPresent")).toBool();
        controller->lowCost = profile.value(QStringLiteral("lowCost")).toBool();
        controller->windowCustom = profile.value(QStringLiteral("windowCustom")).toBool();
        controller->record.configure(controller);
        controller->Raise("Connected");
    }
    // Sets the controller's window, {x, y, width, height}.
    Q_INVOKABLE void setControllerWindow(const QVariantList& window) {
        for (int i = 0; i < 4 && i < window.size(); ++i)
            controller->window[i] = static_cast<std::uint16_t>(window[i].toUInt());
    }
    // The window the controller was last given, as {x, y, width, height}.
    Q_INVOKABLE QVariantList controllerWindow() const {
        return {controller->window[0], controller->window[1], controller->window[2], controller->window[3]};
    }
    Q_INVOKABLE void setConnected(bool connected) {
        controller->isConnected = connected;
        controller->Raise("Connected");
    }
    // Scripts one camera value (the camera type, subtype, detector and readout codes or
    // TYX_KDW_VIEWS_VALUES); false for another name.
    Q_INVOKABLE bool setValue(const QString& name, const QVariant& value) {
#define TYX_KDW_VIEWS_SET(member)                                                                            \
    if (name == QLatin1String(#member)) {                                                                    \
        camera->member = static_cast<decltype(camera->member)>(value.toDouble());                            \
        return true;                                                                                         \
    }
        TYX_KDW_VIEWS_SET(type)
        TYX_KDW_VIEWS_SET(subtype)
        TYX_KDW_VIEWS_SET(detector)
        TYX_KDW_VIEWS_SET(readout)
#define TYX_KDW_VIEWS_SET_VALUE(operation, kind, member) TYX_KDW_VIEWS_SET(member)
        TYX_KDW_VIEWS_VALUES(TYX_KDW_VIEWS_SET_VALUE)
#undef TYX_KDW_VIEWS_SET_VALUE
#undef TYX_KDW_VIEWS_SET
        return false;
    }
    // The AGC region and the video preset's window it lies in, each x, y, width, height.
    Q_INVOKABLE void setAgcRoi(const QVariantList& roi, const QVariantList& window) {
        for (int i = 0; i < 4 && i < roi.size(); ++i)
            camera->agcRoi[i] = static_cast<unsigned short>(roi[i].toInt());
        for (int i = 0; i < 4 && i < window.size(); ++i)
            camera->presetWindow[i] = static_cast<unsigned short>(window[i].toInt());
    }
    // The capability record read again from the camera as scripted, then "Connected".
    Q_INVOKABLE void configure() {
        controller->record.configure(controller);
        controller->Raise("Connected");
    }
    // How many calls of one SDK operation were made, and their arguments joined by commas.
    Q_INVOKABLE int count(const QString& operation) const {
        return camera->Count(operation.toStdString());
    }
    Q_INVOKABLE QStringList arguments(const QString& operation) const {
        QStringList found;
        for (const std::string& joined : camera->Arguments(operation.toStdString()))
            found.append(QString::fromStdString(joined));
        return found;
    }
    // The arguments of the last call of one SDK operation as numbers; empty when there was none.
    // The mock writes floating point in hexadecimal through printf, which strtod reads back in the
    // same locale (a comma-decimal locale writes a comma there, so the arguments are not split
    // on commas).
    Q_INVOKABLE QVariantList lastNumbers(const QString& operation) const {
        QVariantList numbers;
        for (const kdw::test::SMockCall& call : camera->Calls()) {
            if (call.operation != operation.toStdString())
                continue;
            numbers.clear();
            for (const std::string& argument : call.arguments)
                numbers.append(std::strtod(argument.c_str(), nullptr));
        }
        return numbers;
    }
    // Holds every call of one SDK operation until released (CCallGate).
    Q_INVOKABLE void hold(const QString& operation) {
        camera->gate.Arm(operation.toStdString());
    }
    Q_INVOKABLE void release() {
        camera->gate.Open();
    }
    Q_INVOKABLE int sdkCallCount() const {
        return int(camera->Calls().size());
    }
    // The SDK operations called from the index-th call on, by name.
    Q_INVOKABLE QStringList sdkCallsSince(int index) const {
        QStringList names;
        const std::vector<std::string> operations = camera->Operations();
        for (std::size_t i = std::size_t(std::max(index, 0)); i < operations.size(); ++i)
            names.append(QString::fromStdString(operations[i]));
        return names;
    }
    // The recorder download's script (CViewsController::SDownloads): hold it, its answer, whether
    // a time range finds frames; queue a progress report; the downloads and searches made.
    Q_INVOKABLE void scriptDownload(bool hold, bool result, bool framesFound) {
        std::lock_guard lock(controller->downloads.lock);
        controller->downloads.hold = hold;
        controller->downloads.result = result;
        controller->downloads.framesFound = framesFound;
        controller->downloads.steps.clear();
        controller->downloads.done.clear();
        controller->downloads.searches.clear();
        controller->downloads.changed.notify_all();
    }
    // The recorder state byte that every poll reads from now on.
    Q_INVOKABLE void setSsdState(int state) {
        camera->SetSsdStates({static_cast<unsigned char>(state)});
    }
    Q_INVOKABLE void stepDownload(int stage, int frames) {
        std::lock_guard lock(controller->downloads.lock);
        controller->downloads.steps.emplace_back(stage, unsigned(frames));
        controller->downloads.changed.notify_all();
    }
    Q_INVOKABLE void releaseDownload() {
        std::lock_guard lock(controller->downloads.lock);
        controller->downloads.hold = false;
        controller->downloads.changed.notify_all();
    }
    Q_INVOKABLE QStringList downloadsDone() const {
        return Texts(controller->downloads.done);
    }
    Q_INVOKABLE QStringList frameSearches() const {
        return Texts(controller->downloads.searches);
    }
    Q_INVOKABLE QVariant setting(const QString& key) const {
        return QSettings().value(key);
    }
    // Sets an environment variable of the test process (an empty value removes it), for the seams
    // that programs read from their environment, such as the file dialog's answer.
    Q_INVOKABLE void setEnvironment(const QString& name, const QString& value) {
        if (value.isEmpty())
            qunsetenv(name.toLocal8Bit().constData());
        else
            qputenv(name.toLocal8Bit().constData(), value.toLocal8Bit());
    }

    // Writes what the window of item shows to name in the screenshot folder; answers the path or "".
    Q_INVOKABLE QString screenshot(QQuickItem* item, const QString& name) const {
        if (!item || !item->window())
            return {};
        // A second run beside this one (another locale) names a folder of its own.
        const QDir folder(qEnvironmentVariable("TYX_SCREENSHOT_DIR", QStringLiteral(TYX_SCREENSHOT_DIR)));
        if (!folder.mkpath(QStringLiteral(".")))
            return {};
        const QString path = folder.filePath(name);
        return item->window()->grabWindow().save(path) ? path : QString();
    }

signals:
    void changed();

private:
    // A list of the download script's notes, read under its lock.
    QStringList Texts(const std::vector<std::string>& notes) const {
        std::lock_guard lock(controller->downloads.lock);
        QStringList found;
        for (const std::string& note : notes)
            found.append(QString::fromStdString(note));
        return found;
    }

    QString m_lastError;
};

class CSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        m_sandbox = std::make_unique<tyx::cam::test::CUiSandbox>("camuikdw-views");
        m_loaded =
            tyx::cam::test::LoadKdwUiPluginAsHost(*m_sandbox, TYX_KDW_UI_PLUGIN) && tyxcamuiInitPlugin();
        tyx::cam::ui::IControllerModelFactory* factory = tyx::cam::ui::controllerModelFactory();

        m_harness.camera = new CViewsCamera;
        m_handle = sdks().Add(m_harness.camera);
        m_harness.controller = new CViewsController;
        m_harness.controller->handle = m_handle;
        QString qml;
        if (m_loaded && factory->Create(tyx::TSharedPtr<tyx::cam::IController>(m_harness.controller), nullptr,
                                        m_model, qml))
            m_mainQml = QStringLiteral("qrc:/") + qml;
        if (m_loaded)
            m_nucHarness = std::make_unique<tyx::cam::test::CNucHarness>();
        if (m_loaded)
            m_dialogHarness = std::make_unique<tyx::cam::test::CDialogHarness>();
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("pluginLoaded"), m_loaded);
        context->setContextProperty(QStringLiteral("kdwModel"), m_model);
        context->setContextProperty(QStringLiteral("mainQml"), m_mainQml);
        context->setContextProperty(QStringLiteral("fontAwesomeUrl"),
                                    QUrl::fromLocalFile(QStringLiteral(TYX_FONT_AWESOME)));
        context->setContextProperty(QStringLiteral("harness"), &m_harness);
        context->setContextProperty(QStringLiteral("nucHarness"), m_nucHarness.get());
        context->setContextProperty(QStringLiteral("dialogHarness"), m_dialogHarness.get());
    }
    void cleanupTestCase() {
        m_nucHarness.reset();
        m_dialogHarness.reset();
        delete m_model;
        m_model = nullptr;
        sdks().Take(m_handle);
    }

private:
    std::unique_ptr<tyx::cam::test::CUiSandbox> m_sandbox;
    bool m_loaded = false;
    void* m_handle = nullptr;
    QObject* m_model = nullptr;
    QString m_mainQml;
    CHarness m_harness;
    std::unique_ptr<tyx::cam::test::CNucHarness> m_nucHarness;
    std::unique_ptr<tyx::cam::test::CDialogHarness> m_dialogHarness;
};

QUICK_TEST_MAIN_WITH_SETUP(test_camuikdw_views, CSetup)
#include "tst_kdw_views.moc"
// The harnesses' meta-objects compile here, with the headers this source has read already.
#include "moc_KdwUiDialogHarness.cpp"
#include "moc_KdwUiNucHarness.cpp"
