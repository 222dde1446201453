// The node lists of the test cameras and their edits.
#include "CameraTrees.h"

#include <algorithm>
#include <charconv>

namespace tyx::cam::test {

using tyx::res::test::CTreeFixture;
using tyx::res::test::STreeNode;

namespace {

bool Below(const std::string& path, const std::string& branch) {
    return path.size() > branch.size() && path.compare(0, branch.size(), branch) == 0 &&
           path[branch.size()] == '.';
}

std::string Number(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof(text), value).ptr;
    return std::string(text, end);
}

// The identity every kind shares.
void Identity(CCameraTree& t, const std::string& name, const std::string& serial, const std::string& hwtype) {
    t.Text(".version.product.name", name);
    t.Text(".version.product.serial", serial);
    t.Text(".version.product.article", "T0A1042");
    if (!hwtype.empty())
        t.Text(".version.hwtype", hwtype);
    t.Text(".caps.config.segment", "scientific");
    t.Double(".rtp.frequency", 30);
}

// Calibration cases as every controller finds them: the lens named by lensNode, the case query
// and its answer (cases 0, 1 and the disabled case 2), two lenses (one without a description)
// and a filter, and the active case 0.
void Calibrations(CCameraTree& t, const char* lensNode) {
    t.Text(lensNode, "38");
    t.Text(".image.ccase.lens", ".calib.lens.le38");
    t.Text(".image.ccase.query.le", "le38");
    t.Text(".image.ccase.query.ds", "ds");
    t.Text(".image.ccase.query.ap", "ap");
    t.Text(".image.ccase.query.fi", "fi");
    t.Text(".image.ccase.query.result", "ccase: 0 1 2");
    struct SCase {
        double tMin, tMax;
        bool enabled;
        const char* descr;
        const char* id;
    };
    const SCase cases[] = {
        {-20, 150, true, "-20 to 150", "le38_ds0_ap0"},
        {100, 650, true, "100 to 650", "le38_fiND2_ds1_ap0"},
        {300, 1500, false, "300 to 1500", "le38_fiND2_ds2_ap0"},
    };
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        const std::string base = ".calib.ccase." + std::to_string(n);
        t.Double(base + ".TMin", cases[n].tMin);
        t.Double(base + ".TMax", cases[n].tMax);
        t.Bool(base + ".enabled", cases[n].enabled);
        t.Text(base + ".descr", cases[n].descr);
        t.Text(base + ".ID", cases[n].id);
    }
    t.Text(".calib.lens.le38.descr", "38 mm");
    t.Text(".calib.lens.le38.PN", "T197922");
    t.Text(".calib.lens.le38.SN", "53001");
    t.Text(".calib.lens.le12.PN", "T197914"); // no description: its key names it
    t.Text(".calib.lens.le12.SN", "53002");
    t.Text(".calib.filter.fiND2.descr", "ND 2.0");
    t.Text(".calib.filter.fiND2.PN", "T198586");
    t.Text(".calib.filter.fiND2.SN", "54002");
    t.Text(".image.ccase.ccase", ".calib.ccase.0");
    t.Text(".image.services.range.caseIndex", "0");
    t.Bool(".image.services.range.commit", false);
}

// Focus motor, correction, noise filter, graphics and keypad.
void CameraOperations(CCameraTree& t) {
    t.Int(".system.focus.speed", 0);
    t.Int(".system.focus.position", 500);
    t.Int(".system.focus.motor.minPos", 0);
    t.Int(".system.focus.motor.maxPos", 1000);
    t.Bool(".system.focus.autofull", false);
    t.Bool(".image.services.nuc.shutter", false);
    t.Bool(".image.services.nuc.commit", false);
    t.Bool(".tcomp.services.autoNuc.active", true);
    t.Bool(".image.flow.digitalFilter.globEnabled", false);
    t.Bool(".gui.system.hideGraphics", false);
    t.Text(".gui.button", "");
}

void DigitalLines(CCameraTree& t) {
    const std::vector<std::string> actions = {"off", "markRise", "markFall", "syncFPArise", "syncFPAfall"};
    const std::vector<std::string> selections = {"notUsed",        "high",           "low",
                                                 "frameStartRise", "frameStartFall", "digin"};
    t.Allowed(".power.settings.diginFunc1", "off", actions);
    t.Allowed(".power.settings.diginFunc2", "markRise", actions);
    t.Allowed(".power.settings.digoutFunc1", "notUsed", selections);
    t.Allowed(".power.settings.digoutFunc2", "frameStartRise", selections);
}

// Housekeeping temperatures (kelvin) and the integration time (seconds) of the frame header.
void Housekeeping(CCameraTree& t) {
    const std::string base = ".image.sysimg.basicImgData.extendedImageInfo.";
    const double temperatures[] = {303.5, 301.25, 299.0, 305.75, 77.5};
    for (std::size_t i = 0; i < std::size(temperatures); ++i)
        t.Double(base + "ts0" + std::to_string(i) + "Temp", temperatures[i]);
    t.Double(base + "dp00Data", 0.0015);
}

void Geometry(CCameraTree& t, int width, int height) {
    t.Int(".image.framegrab.ir.geom.width", width);
    t.Int(".image.framegrab.ir.geom.height", height);
    t.Int(".image.sysimg.pixels.geometricInfo.imageWidth", width);
    t.Int(".image.sysimg.pixels.geometricInfo.imageHeight", height);
    t.Int(".caps.config.image.settings.IRwidth", width);
    t.Int(".caps.config.image.settings.IRheight", height);
    // The detector as wide as the image, 25 um pixels, behind an 18 mm lens (the internal lens and
    // the lens of the gas-imaging camera alike).
    t.Int(".image.flow.detector.geom.width", width);
    t.Int(".image.flow.detector.geom.height", height);
    t.Double(".image.flow.detector.geom.pitch", 0.000025);
    t.Double(".image.flow.lensInt.focLen", 18);
    t.Double(".image.flow.lens.focLen", 18);
}

void Channels(CCameraTree& t) {
    t.Text(".image.state.channel", "IR");
    t.Allowed(".image.services.channel.active", "IR", {"IR", "VISUAL", "FUSION"});
    t.Bool(".image.services.channel.commit", false);
    t.Int(".image.sysimg.fusion.fusionData.fusionMode", 0);
    t.Allowed(".system.focus.mode", "normal", {"normal", "macro"});
}

void Windowing(CCameraTree& t) {
    t.Bool(".caps.config.image.flow.detector.windowing.enabled", true);
    t.Bool(".image.flow.detector.windowing", false);
    t.Text(".image.flow.detector.windowingFields", "2");
}

} // namespace

CCameraTree::CCameraTree(const SCameraTree& camera) {
    if (camera.nameNode != ENode::missing)
        Text(".version.product.name", camera.name).Make(".version.product.name", camera.nameNode);
    if (camera.serialNode != ENode::missing)
        Text(".version.product.serial", camera.serial).Make(".version.product.serial", camera.serialNode);
    if (!camera.hwtype.empty() || (camera.hwtypeNode != ENode::text && camera.hwtypeNode != ENode::missing))
        Text(".version.hwtype", camera.hwtype).Make(".version.hwtype", camera.hwtypeNode);
    if (!camera.segment.empty() ||
        (camera.segmentNode != ENode::text && camera.segmentNode != ENode::missing))
        Text(".caps.config.segment", camera.segment).Make(".caps.config.segment", camera.segmentNode);
    if (camera.gcam)
        Entry(".gcam");
    if (camera.rtpFrequency)
        Double(".rtp.frequency", 30);
}

CCameraTree CCameraTree::ForKind(ECameraKind kind) {
    CCameraTree t;
    switch (kind) {
    case ECameraKind::tessil:
        Identity(t, "VURK J417kt", "10001", "");
        Calibrations(t, ".image.flow.lens.name");
        Windowing(t);
        CameraOperations(t);
        DigitalLines(t);
        Housekeeping(t);
        Geometry(t, 320, 240);
        break;
    case ECameraKind::hollex:
        // No hardware type: over the direct path only such cameras are gas-finding cameras.
        Identity(t, "Holx VG320", "10002", "");
        Calibrations(t, ".image.flow.lens.name");
        CameraOperations(t);
        Housekeeping(t);
        Geometry(t, 320, 240);
        // User tables of the integration-time scaling, within the factory cases, and the active
        // one. The table nodes themselves are branches, which the database tree cannot give a
        // value as well.
        for (int i = 0; i < 2; ++i) {
            const std::string base = ".calib.detector.iTimeScaling.userTable." + std::to_string(i);
            t.Double(base + ".TMin", i == 0 ? -10 : 120);
            t.Double(base + ".TMax", i == 0 ? 100 : 600);
            t.Text(base + ".ds", "ds" + std::to_string(i));
        }
        t.Int(".image.services.TMax.arrayIndex", 0);
        t.Double(".image.services.TMax.TMin", -10);
        t.Double(".image.services.TMax.TMax", 100);
        t.Bool(".image.services.TMax.commit", false);
        t.Bool(".image.state.freeze.set", false);
        t.Bool(".image.state.live.set", true);
        break;
    case ECameraKind::halvik:
        Identity(t, "VURK H610", "10003", "");
        // The lens is reported by the internal and external lens nodes; no lens is attached.
        Calibrations(t, ".image.flow.lensInt.name");
        t.Bool(".image.flow.lensExt.lensConnected", false);
        t.Text(".image.flow.lensExt.name", "12");
        CameraOperations(t);
        Geometry(t, 320, 240);
        Channels(t);
        break;
    case ECameraKind::sirrak:
        // The hardware type of the list's second row: its own image, fusion alignment.
        Identity(t, "SK6 fixed", "10004", "S6");
        Calibrations(t, ".image.flow.lens.name");
        CameraOperations(t);
        Geometry(t, 640, 480);
        Channels(t);
        t.Text(".image.fusion.alignMode", "user+persistent");
        t.Double(".image.fusion.userDistance", 2.5);
        t.Allowed(".image.zoomOptical.type", "DUAL", {"DUAL", "SINGLE"});
        t.Allowed(".image.zoomOptical.dual.currentState", "WIDE", {"WIDE", "TELE"});
        t.Bool(".image.zoomOptical.dual.changeFov", false);
        t.Bool(".image.zoomOptical.busy", false);
        break;
    case ECameraKind::quelm:
        Identity(t, "VURK Quelm", "10005", "Q8");
        Calibrations(t, ".image.flow.lens.name");
        Windowing(t);
        CameraOperations(t);
        DigitalLines(t);
        Geometry(t, 640, 480);
        t.Allowed(".image.services.channel.active", "IR", {"IR", "VISUAL", "FUSION"});
        t.Bool(".image.services.channel.commit", false);
        break;
    }
    return t;
}

CCameraTree& CCameraTree::Set(STreeNode node) {
    auto it =
        std::find_if(m_nodes.begin(), m_nodes.end(), [&](const STreeNode& n) { return n.path == node.path; });
    if (it != m_nodes.end())
        *it = std::move(node);
    else
        m_nodes.push_back(std::move(node));
    return *this;
}

CCameraTree& CCameraTree::Text(const std::string& path, const std::string& value) {
    return Set({path, resTypeASCII, value});
}

CCameraTree& CCameraTree::Int(const std::string& path, int value) {
    return Set({path, resTypeInt32, std::to_string(value)});
}

CCameraTree& CCameraTree::Bool(const std::string& path, bool value) {
    return Set({path, resTypeBool, value ? "true" : "false"});
}

CCameraTree& CCameraTree::Double(const std::string& path, double value) {
    return Set({path, resTypeDouble, Number(value)});
}

CCameraTree& CCameraTree::Entry(const std::string& path) {
    return Set({path, resTypeEntry});
}

CCameraTree& CCameraTree::Allowed(const std::string& path, const std::string& value,
                                  std::vector<std::string> allowed) {
    STreeNode node(path, resTypeASCII, value);
    node.limitKind = resLimitsASCII;
    node.allowed = std::move(allowed);
    return Set(std::move(node));
}

CCameraTree& CCameraTree::Remove(const std::string& path) {
    std::erase_if(m_nodes, [&](const STreeNode& n) { return n.path == path || Below(n.path, path); });
    std::erase_if(m_unreadable, [&](const std::string& p) { return p == path || Below(p, path); });
    return *this;
}

CCameraTree& CCameraTree::Unreadable(const std::string& path) {
    if (!Has(path))
        Text(path, "");
    m_unreadable.insert(path);
    return *this;
}

CCameraTree& CCameraTree::ReadOnly(const std::string& path) {
    for (STreeNode& n : m_nodes)
        if (n.path == path)
            n.readOnly = true;
    return *this;
}

CCameraTree& CCameraTree::WrongType(const std::string& path) {
    for (STreeNode& n : m_nodes)
        if (n.path == path) {
            const bool text = n.type == resTypeASCII || n.type == resTypeUnicode;
            n = STreeNode(path, text ? resTypeInt32 : resTypeASCII, text ? "7" : "seven");
        }
    return *this;
}

CCameraTree& CCameraTree::Make(const std::string& path, ENode kind) {
    switch (kind) {
    case ENode::text:
        return *this;
    case ENode::missing:
        return Remove(path);
    case ENode::wrongType:
        return WrongType(path);
    case ENode::unreadable:
        return Unreadable(path);
    case ENode::readOnly:
        return ReadOnly(path);
    }
    return *this;
}

bool CCameraTree::Has(const std::string& path) const {
    return std::any_of(m_nodes.begin(), m_nodes.end(), [&](const STreeNode& n) { return n.path == path; });
}

int CCameraTree::Build(resSResTree* tree) const {
    if (int code = CTreeFixture::Build(tree, m_nodes); code != reserrOk)
        return code;
    // The fixture makes every node readable: an unreadable one is put back without the right.
    for (const std::string& path : m_unreadable) {
        resSAttributes attributes{};
        if (int code = resGetAttributes(tree, path.c_str(), &attributes); code != reserrOk)
            return code;
        if (int code = resUnlinkResource(tree, path.c_str()); code != reserrOk)
            return code;
        attributes.readable = false;
        if (int code = resAddResource(tree, path.c_str(), &attributes, nullptr, nullptr); code != reserrOk)
            return code;
    }
    return reserrOk;
}

int CCameraTree::Write(const std::string& file) const {
    resSResTree* tree = nullptr;
    if (int code = resOpenDB(&tree, file.c_str()); code != reserrOk)
        return code;
    const int code = Build(tree);
    resDestroy(tree);
    return code;
}

int WriteCameraTree(const std::string& file, const SCameraTree& camera) {
    return CCameraTree(camera).Write(file);
}

int WriteCameraTree(const std::string& file, const CCameraTree& camera) {
    return camera.Write(file);
}

} // namespace tyx::cam::test
