// The camera's electronics and video interfaces where an operation is more than one node: the
// component list, the main application version, the board type and what older cameras without its
// node derive it from, the link settings that fall back by board, the GigE board type, the header
// modes (through the switch steps both back-ends share), black hot, HSM, the event queue and the
// reboot. The plain settings of the same branches are rows of the node table.
#include "KDWSDKRTree.h"
#include "ResString.h"

#include "kdw/internal/BackendSteps.h"
#include "kdw/kdwEnums.h"

#include <strings.h>

using kdw::rtree::Code;
using kdw::rtree::kFailed;
using kdw::rtree::NodeExists;
using kdw::rtree::SContext;
using kdw::rtree::SSettingsCache;

namespace {

constexpr const char* kBoardType = ".version.product.kdwBoardType";
constexpr const char* kLegacyVFPGA = ".version.product.legacyVFPGA";
constexpr const char* kGigEPreset = ".system.settings.gigePreset";
constexpr const char* kCameraLinkTypeAvailable = ".system.settings.cameraLink.typeAvailable";
constexpr const char* kCameraLinkPresent = ".system.settings.cameraLink.present";
constexpr const char* kCameraLinkTypeWritable = ".system.settings.cameraLink.typeWritable";
constexpr const char* kCameraLinkType = ".system.settings.cameraLink.type";
constexpr const char* kLinksAvailable = ".system.settings.coaXPress.numLinksAvailable";
constexpr const char* kCoaXPressPresent = ".system.settings.coaXPress.present";
constexpr const char* kLinksWritable = ".system.settings.coaXPress.numLinksWritable";
constexpr const char* kLinks = ".system.settings.coaXPress.numLinks";
constexpr const char* kGigEType = ".system.settings.gigE.type";
// The first entry also answers for the other two: GetBlackHotAvailable looks for that node alone,
// while SetBlackHotEnabled writes all three in this order.
constexpr const char* kBlackHot[] = {".system.settings.gigE.blackHot", ".system.settings.coaXPress.blackHot",
                                     ".system.settings.cameraLink.blackHot"};
constexpr const char* kHsmEnabled = ".system.settings.hsm.enabled";
constexpr const char* kEventQueue = ".system.eventQueue";
constexpr const char* kRestart = ".system.restart";

// The index is the board type number that the getter returns and the setter accepts, so USB3 is 1.
// The length of three is repeated as a literal in both methods and has to change with this table.
constexpr const char* kGigEBoards[] = {"PT1000", "USB3", "NTX"};

// The optional nodes that add a version and a CRC row each, in the order they are listed.
constexpr const char* kFpgas[] = {"NFPGA", "VFPGA", "PFPGA", "CFPGA", "SSDFPGA"};

struct SFixedRow {
    const char* label;
    const char* node;
};
// These rows are listed for every camera, without the check for existence that the FPGA rows get.
constexpr SFixedRow kFixedRows[] = {
    {"Digitizer Version", ".version.hw.fpga.versionDigitizer"},
    {"FPA Serial", ".version.product.fpaSerial"},
    {"IDCA/DDCA Serial", ".version.product.idcaSerial"},
    {"Cooler Serial", ".version.product.coolerSerial"},
    {"Flex Part Number", ".version.product.flexPartNumber"},
    {"Flex Revision", ".version.product.flexRevision"},
    {"Flex Serial", ".version.product.flexSerial"},
};

// Reads the node's text and appends it under the label. A row is appended whatever ResString
// gives, so the caller decides beforehand whether a node belongs in the list.
void AddRow(const SContext& c, tyx::TArray<kdwSInfoEntry>& entries, const char* label, const char* node) {
    entries.push_back(kdwSInfoEntry{tyx::CString(label), kdw::rtree::ResString(c, node)});
}

// A cached flag: the first of the nodes that exists gives it, false when none does.
std::uint32_t FirstFlag(const SContext& c, std::initializer_list<const char*> nodes,
                        kdw::rtree::TEntry<bool>& entry, bool* out) {
    if (c.cacheEnabled && entry.valid) {
        *out = entry.value;
        return 0;
    }
    // The order of the list is a priority: once a node exists its value is the answer, even if
    // that is false, and later nodes are not consulted.
    for (const char* node : nodes) {
        bool exists = false;
        // A check that itself fails is returned as an error and not taken as a missing node;
        // otherwise a lost connection could be cached as false.
        if (const std::uint32_t code = NodeExists(c, node, &exists))
            return code;
        if (exists)
            return kdw::rtree::Read<bool>(c, node, &entry, out);
    }
    *out = false;
    // The absence of all nodes is remembered as a valid false, so later calls need no further
    // checks while the cache is enabled.
    if (c.cacheEnabled)
        entry = {false, true};
    return 0;
}

// A cached value: the node's when it exists, otherwise what fallback delivers (a failure of the
// fallback is returned and nothing cached).
template <class T, class F>
std::uint32_t NodeOr(const SContext& c, const char* node, kdw::rtree::TEntry<T>& entry, T* out,
                     F&& fallback) {
    // Tested here for all callers, which pass their output pointer on unchecked.
    if (!out)
        return kFailed;
    if (c.cacheEnabled && entry.valid) {
        *out = entry.value;
        return 0;
    }
    bool hasNode = false;
    if (const std::uint32_t code = NodeExists(c, node, &hasNode))
        return code;
    // Read is given the cache entry, so this path needs no cache handling of its own.
    if (hasNode)
        return kdw::rtree::Read<T>(c, node, &entry, out);
    // The fallback works on a local, so the caller's output is written only after it has
    // succeeded.
    T value{};
    if (const std::uint32_t code = fallback(&value))
        return code;
    *out = value;
    if (c.cacheEnabled)
        entry = {value, true};
    return 0;
}

// The two switches of one interface's branch (".system.settings.gigE." ...).
class CBranchSwitches final : public kdw::backend::IHeaderSwitches {
public:
    // Keeps a reference to the context and a pointer to the branch text, so an object must not
    // outlive either. The methods below create it on the stack inside Locked and pass branch names
    // that are constants.
    CBranchSwitches(const SContext& c, const char* branch) : m_c(c), m_branch(branch) {}

    // The four overrides are what the shared header-mode steps call; each turns a switch into a
    // leaf name under this object's branch.
    std::uint32_t GetHeaderOnly(bool* on) override { return Get("headerOnly", on); }
    std::uint32_t GetHeaderDisabled(bool* on) override { return Get("headerDisabled", on); }
    std::uint32_t SetHeaderOnly(bool on) override { return Set("headerOnly", on); }
    std::uint32_t SetHeaderDisabled(bool on) override { return Set("headerDisabled", on); }

    // The headerOnly leaf stands for both switches: a branch that has it is reported as having a
    // header mode, without a look at headerDisabled.
    std::uint32_t Available(bool* available) {
        kdw::rtree::SPath path;
        if (!kdw::rtree::JoinPath(m_branch, "headerOnly", path))
            return kFailed;
        return NodeExists(m_c, path.text, available);
    }

private:
    // The null entry keeps the switches out of the cache, so a header mode is put together from
    // the camera's present values each time.
    std::uint32_t Get(const char* name, bool* on) {
        kdw::rtree::SPath path;
        if (!kdw::rtree::JoinPath(m_branch, name, path))
            return kFailed;
        return kdw::rtree::Read<bool>(m_c, path.text, nullptr, on);
    }
    std::uint32_t Set(const char* name, bool on) {
        kdw::rtree::SPath path;
        if (!kdw::rtree::JoinPath(m_branch, name, path))
            return kFailed;
        // A write has no cache entry to update either, which matches Get: the next read goes to
        // the camera.
        return kdw::rtree::Write<bool>(m_c, path.text, nullptr, on);
    }

    const SContext& m_c;
    const char* m_branch;
};

// Each branch is the common start of its interface's two switch paths; the macro below hands one
// to CBranchSwitches for each interface.
constexpr const char* kCameraLinkBranch = ".system.settings.cameraLink";
constexpr const char* kCoaXPressBranch = ".system.settings.coaXPress";
constexpr const char* kGigEBranch = ".system.settings.gigE";

} // namespace

// Builds the list in a fixed order: CPLD, the FPGAs that are present, the fixed rows, the software
// components and the updater. It answers 0 even when a node or the component list cannot be read,
// so the number of rows varies between cameras.
std::uint32_t CKDWSDKRTree::GetCameraExtraInfo(tyx::TArray<kdwSInfoEntry>& entries) {
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        // The caller's array is emptied first, so a repeated call replaces the rows and does not
        // add to them.
        entries.clear();
        AddRow(c, entries, "CPLD Version", ".version.hw.cpld.version");
        for (const char* fpga : kFpgas) {
            std::string version = ".version.hw.fpga.version";
            version += fpga;
            // An FPGA whose version node does not verify is left out with both its rows; the CRC
            // node is not checked separately.
            if (c.api.verify(c.tree, version.c_str()) != reserrOk)
                continue;
            std::string crc = ".version.hw.fpga.crc";
            crc += fpga;
            std::string label = fpga;
            // append changes the string it is called on, so the version label is made on a copy.
            // Appending to label itself would turn the next one into "NFPGA Version CRC".
            AddRow(c, entries, std::string(label).append(" Version").c_str(), version.c_str());
            AddRow(c, entries, label.append(" CRC").c_str(), crc.c_str());
        }
        for (const SFixedRow& row : kFixedRows)
            AddRow(c, entries, row.label, row.node);
        char* list = nullptr;
        if (c.api.getChildren(c.tree, ".version.sw", &list) == reserrOk && list) {
            // Each child name gives a label and a path: "AppCore" becomes "AppCore Version" and
            // ".version.sw.AppCore.ver". The names are walked inside list itself, so the list may
            // be released only after the loop.
            for (const char* child = resGetFirstChild(list); child; child = resGetNextChild(child)) {
                std::string label = child;
                label += " Version";
                std::string node = ".version.sw.";
                node += child;
                node += ".ver";
                AddRow(c, entries, label.c_str(), node.c_str());
            }
        }
        // Released outside the condition, so a list delivered together with an error code is given
        // back as well.
        c.api.freeString(&list);
        AddRow(c, entries, "Updater Version", ".version.kits.updater.ver");
        return 0;
    });
}

// Board types 0 to 2 keep the minor number in ".minor", later boards in ".intermediate".
std::uint32_t CKDWSDKRTree::GetMainAppVersion(unsigned short* major, unsigned short* minor,
                                              unsigned short* build) {
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        if (!major || !minor || !build)
            return kFailed;
        // GetBoardType enters Locked again on the same thread. This and the other getters that
        // call each other here rely on Locked allowing such nesting.
        unsigned char board = 0;
        if (const std::uint32_t code = GetBoardType(&board))
            return code;
        const char* minorNode = board <= 2 ? ".version.sw.AppCore.minor" : ".version.sw.AppCore.intermediate";
        using kdw::rtree::TField;
        // The three nodes are read straight into the caller's variables and are not cached here;
        // only the board type that picks the minor node can come from the cache.
        return kdw::rtree::ReadNodes(c, TField<std::uint16_t>{".version.sw.AppCore.major", major},
                                     TField<std::uint16_t>{minorNode, minor},
                                     TField<std::uint16_t>{".version.sw.AppCore.build", build});
    });
}

// Without the board-type node the camera type and subtype tell: type 3 with subtype 16 to 21 and
// type 4 with subtype 2 to 7 or 9 to 14 are second-generation boards.
std::uint32_t CKDWSDKRTree::IsKDW2(bool* answer) {
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        if (!answer)
            return kFailed;
        bool hasNode = false;
        // The node is looked up here and not through GetBoardType, which calls this method when
        // the node is missing; going through it would make the two call each other without end.
        if (const std::uint32_t code = NodeExists(c, kBoardType, &hasNode))
            return code;
        if (hasNode) {
            char* text = nullptr;
            const int code = c.api.getString(c.tree, kBoardType, &text);
            // Worked out before the string is released. A null text counts as a no, and case is
            // ignored.
            const bool kdw2 = code == reserrOk && text && strcasecmp(text, "kdw2") == 0;
            c.api.freeString(&text);
            if (code != reserrOk)
                return Code(code);
            *answer = kdw2;
            return 0;
        }
        // Both numbers are needed, since neither alone decides: subtype 16 is a second-generation
        // board with type 3 but not with type 4, and subtype 8 is one with neither.
        unsigned char type = 0;
        unsigned char subtype = 0;
        if (const std::uint32_t code = GetCameraType(&type))
            return code;
        if (const std::uint32_t code = GetCameraSubtype(&subtype))
            return code;
        *answer = (type == 3 && subtype >= 16 && subtype <= 21) ||
                  (type == 4 && ((subtype >= 2 && subtype <= 7) || (subtype >= 9 && subtype <= 14)));
        return 0;
    });
}

// Many answers in this file rest on this number, so it is cached. It comes from the cache, then
// from the node, and last from the camera type by way of IsKDW2.
std::uint32_t CKDWSDKRTree::GetBoardType(unsigned char* boardType) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (!boardType)
            return kFailed;
        if (c.cacheEnabled && k.boardType.valid) {
            *boardType = k.boardType.value;
            return 0;
        }
        bool hasNode = false;
        if (const std::uint32_t code = NodeExists(c, kBoardType, &hasNode))
            return code;
        // EnumRead turns the node's text into the number with kdwBoardTypeEnum and is given the
        // cache entry.
        if (hasNode)
            return kdw::rtree::EnumRead(c, kBoardType, kdwBoardTypeEnum, &k.boardType, boardType);
        // Without the node only 0 and 1 can result, so a board type of 2 or more is known only
        // from a camera that has the node.
        bool kdw2 = false;
        if (const std::uint32_t code = IsKDW2(&kdw2))
            return code;
        *boardType = kdw2 ? 1 : 0;
        if (c.cacheEnabled)
            k.boardType = {*boardType, true};
        return 0;
    });
}

// Without its node, application versions before 2.2 drive the legacy video FPGA.
std::uint32_t CKDWSDKRTree::GetLegacyVFPGA(bool* legacy) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        // The fallback runs only for a camera without the node: versions 1.9 and 2.1 count as
        // legacy, 2.2 and 3.0 do not. The minor number compared is the one GetMainAppVersion picks
        // for the board.
        return NodeOr(c, kLegacyVFPGA, k.legacyVFPGA, legacy, [&](bool* value) -> std::uint32_t {
            unsigned short major = 0, minor = 0, build = 0;
            if (const std::uint32_t code = GetMainAppVersion(&major, &minor, &build))
                return code;
            *value = major < 2 || (major == 2 && minor < 2);
            return 0;
        });
    });
}

// Only boards 1 and 3 select a GigE preset, and only when they have the node.
std::uint32_t CKDWSDKRTree::GetGigEPresetSupported(bool* supported) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (!supported)
            return kFailed;
        if (c.cacheEnabled && k.gigEPresetSupported.valid) {
            *supported = k.gigEPresetSupported.value;
            return 0;
        }
        unsigned char board = 0;
        if (const std::uint32_t code = GetBoardType(&board))
            return code;
        // Boards other than 1 and 3 keep this false without a request for the node, even if the
        // camera has it.
        bool answer = false;
        if (board == 1 || board == 3) {
            if (const std::uint32_t code = NodeExists(c, kGigEPreset, &answer))
                return code;
        }
        *supported = answer;
        // Both answers are cached, including the no of a board that was never asked; an error
        // above returns before this point and caches nothing.
        if (c.cacheEnabled)
            k.gigEPresetSupported = {answer, true};
        return 0;
    });
}

std::uint32_t CKDWSDKRTree::GetCameraLinkTypeAvailable(bool* available) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (!available)
            return kFailed;
        // The typeAvailable node decides when it exists; the present node is used only on cameras
        // that lack it.
        return FirstFlag(c, {kCameraLinkTypeAvailable, kCameraLinkPresent}, k.cameraLinkTypeAvailable,
                         available);
    });
}

std::uint32_t CKDWSDKRTree::GetCameraLinkTypeWritable(bool* writable) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        // Without its own node the type counts as writable exactly when it is available. The
        // answer is then held in two entries, one for each question.
        return NodeOr(c, kCameraLinkTypeWritable, k.cameraLinkTypeWritable, writable,
                      [&](bool* value) { return GetCameraLinkTypeAvailable(value); });
    });
}

// A camera that does not report the type has its board's.
std::uint32_t CKDWSDKRTree::GetCameraLinkType(unsigned char* type) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (!type)
            return kFailed;
        if (c.cacheEnabled && k.cameraLinkType.valid) {
            *type = k.cameraLinkType.value;
            return 0;
        }
        bool available = false;
        if (const std::uint32_t code = GetCameraLinkTypeAvailable(&available))
            return code;
        // The node may be read only after this test; otherwise the value has to be derived from
        // the board.
        if (available)
            return kdw::rtree::EnumRead(c, kCameraLinkType, kdwCameraLinkTypeEnum, &k.cameraLinkType, type);
        unsigned char board = 0;
        if (const std::uint32_t code = GetBoardType(&board))
            return code;
        // A board that the shared step gives no type for ends here with its code, before anything
        // is cached.
        if (const std::uint32_t code = kdw::backend::CameraLinkTypeForBoard(board, type))
            return code;
        // The derived value goes into the same entry as one read from the node, so later calls
        // cannot tell them apart.
        if (c.cacheEnabled)
            k.cameraLinkType = {*type, true};
        return 0;
    });
}

std::uint32_t CKDWSDKRTree::SetCameraLinkType(unsigned char type) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        // Availability is not tested here, so on a camera without the node the answer is the one
        // EnumWrite gives. The entry is handed over so that the write and the cached type are
        // dealt with together.
        return kdw::rtree::EnumWrite(c, kCameraLinkType, kdwCameraLinkTypeText, &k.cameraLinkType, type);
    });
}

std::uint32_t CKDWSDKRTree::GetCoaXPressLinkCountAvailable(bool* available) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (!available)
            return kFailed;
        // The same rule as for the Camera Link type: numLinksAvailable decides when it exists,
        // then present, and with neither the answer is false.
        return FirstFlag(c, {kLinksAvailable, kCoaXPressPresent}, k.coaXPressLinkCountAvailable, available);
    });
}

std::uint32_t CKDWSDKRTree::GetCoaXPressLinkCountWritable(bool* writable) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        // The fallback is the availability getter, which has its own cache entry and enters Locked
        // a second time.
        return NodeOr(c, kLinksWritable, k.coaXPressLinkCountWritable, writable,
                      [&](bool* value) { return GetCoaXPressLinkCountAvailable(value); });
    });
}

std::uint32_t CKDWSDKRTree::GetCoaXPressLinkCount(unsigned char* links) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (!links)
            return kFailed;
        if (c.cacheEnabled && k.coaXPressLinkCount.valid) {
            *links = k.coaXPressLinkCount.value;
            return 0;
        }
        bool available = false;
        if (const std::uint32_t code = GetCoaXPressLinkCountAvailable(&available))
            return code;
        // An available count is read from its node; if it is not available, the board type gives a
        // fixed count by way of CoaXPressLinkCountForBoard.
        if (available)
            return kdw::rtree::Read<std::uint8_t>(c, kLinks, &k.coaXPressLinkCount, links);
        unsigned char board = 0;
        if (const std::uint32_t code = GetBoardType(&board))
            return code;
        if (const std::uint32_t code = kdw::backend::CoaXPressLinkCountForBoard(board, links))
            return code;
        // Reached only with a derived count, as the branch above hands its entry to Read.
        if (c.cacheEnabled)
            k.coaXPressLinkCount = {*links, true};
        return 0;
    });
}

// A camera without the node has the first GigE board; another text than the three is no board
// type (168).
std::uint32_t CKDWSDKRTree::GetPleoraBoardType(unsigned char* boardType) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (!boardType)
            return kFailed;
        if (c.cacheEnabled && k.pleoraBoardType.valid) {
            *boardType = k.pleoraBoardType.value;
            return 0;
        }
        bool hasNode = false;
        if (const std::uint32_t code = NodeExists(c, kGigEType, &hasNode))
            return code;
        // This start value is the answer for a camera without the node.
        unsigned char answer = 0;
        if (hasNode) {
            char* text = nullptr;
            const int code = c.api.getString(c.tree, kGigEType, &text);
            // -1 marks that no name has matched, since 0 is a valid board type.
            int found = -1;
            // The read result and the pointer are tested in the loop condition, so after a failed
            // read or a null text no comparison runs and found stays -1.
            for (int i = 0; code == reserrOk && text && i < 3; ++i)
                if (strcasecmp(text, kGigEBoards[i]) == 0)
                    found = i;
            c.api.freeString(&text);
            // The read error is reported before the mismatch, because after a failed read found is
            // -1 as well.
            if (code != reserrOk)
                return Code(code);
            if (found < 0)
                return static_cast<std::uint32_t>(reserrTypeMismatch);
            answer = static_cast<unsigned char>(found);
        }
        *boardType = answer;
        if (c.cacheEnabled)
            k.pleoraBoardType = {answer, true};
        return 0;
    });
}

std::uint32_t CKDWSDKRTree::SetPleoraBoardType(unsigned char boardType) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        // Must come before the table is used, as boardType indexes the three names of kGigEBoards.
        if (boardType > 2)
            return static_cast<std::uint32_t>(reserrTypeMismatch);
        bool hasNode = false;
        if (const std::uint32_t code = NodeExists(c, kGigEType, &hasNode))
            return code;
        // Such a camera is reported as type 0 by the getter, so setting 0 succeeds with nothing to
        // write, while 1 and 2 are not supported.
        if (!hasNode)
            return boardType == 0 ? 0 : static_cast<std::uint32_t>(reserrNotSupported);
        const int code = c.api.setString(c.tree, kGigEType, kGigEBoards[boardType], true);
        if (code != reserrOk)
            return Code(code);
        // The number is stored only once the camera has accepted the text, so a refused write
        // leaves the cached type as it was.
        if (c.cacheEnabled)
            k.pleoraBoardType = {boardType, true};
        return 0;
    });
}

// Defines the three header-mode methods of one interface: GigE gives GetGigEHeaderModeAvailable,
// GetGigEHeaderMode and SetGigEHeaderMode. They differ only in the branch. The setter passes the
// mode on as given, so judging its value is left to WriteHeaderSwitches. Each line but the last
// must end in a backslash, and a line comment inside would swallow what follows it.
#define KDW_RTREE_HEADER_MODE(Interface, branch)                                                             \
    std::uint32_t CKDWSDKRTree::Get##Interface##HeaderModeAvailable(bool* available) {                       \
        return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {                             \
            if (!available)                                                                                  \
                return kFailed;                                                                              \
            return CBranchSwitches(c, branch).Available(available);                                          \
        });                                                                                                  \
    }                                                                                                        \
    std::uint32_t CKDWSDKRTree::Get##Interface##HeaderMode(unsigned char* mode) {                            \
        return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {                             \
            if (!mode)                                                                                       \
                return kFailed;                                                                              \
            CBranchSwitches switches(c, branch);                                                             \
            return kdw::backend::ReadHeaderSwitches(switches, mode);                                         \
        });                                                                                                  \
    }                                                                                                        \
    std::uint32_t CKDWSDKRTree::Set##Interface##HeaderMode(unsigned char mode) {                             \
        return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {                             \
            CBranchSwitches switches(c, branch);                                                             \
            return kdw::backend::WriteHeaderSwitches(switches, mode);                                        \
        });                                                                                                  \
    }
// Each use must match three methods declared in the class, since the names are pasted together
// from the first argument.
KDW_RTREE_HEADER_MODE(CameraLink, kCameraLinkBranch)
KDW_RTREE_HEADER_MODE(CoaXPress, kCoaXPressBranch)
KDW_RTREE_HEADER_MODE(GigE, kGigEBranch)
#undef KDW_RTREE_HEADER_MODE

std::uint32_t CKDWSDKRTree::GetBlackHotAvailable(bool* available) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (!available)
            return kFailed;
        if (c.cacheEnabled && k.blackHotAvailable.valid) {
            *available = k.blackHotAvailable.value;
            return 0;
        }
        // Only the existence of the GigE node is asked, not its value; the other two interfaces
        // are not checked.
        if (const std::uint32_t code = NodeExists(c, kBlackHot[0], available))
            return code;
        if (c.cacheEnabled)
            k.blackHotAvailable = {*available, true};
        return 0;
    });
}

// The three interfaces in turn; a failure stops the sequence with the earlier ones written.
std::uint32_t CKDWSDKRTree::SetBlackHotEnabled(bool enabled) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        // The writes get no cache entry because one flag stands for all three nodes; it is set
        // below, after the last of them has succeeded.
        for (const char* node : kBlackHot)
            if (const std::uint32_t code = kdw::rtree::Write<bool>(c, node, nullptr, enabled))
                return code;
        if (c.cacheEnabled)
            k.blackHotEnabled = {enabled, true};
        return 0;
    });
}

// The camera holds the flag as a u8 node.
std::uint32_t CKDWSDKRTree::SetHSMEnabled(bool enabled) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        // The cache entry holds a bool while the node is written as a u8, so the entry is not
        // passed to Write and is set by hand on success.
        const std::uint32_t code = kdw::rtree::Write<std::uint8_t>(c, kHsmEnabled, nullptr, enabled ? 1 : 0);
        if (code == 0 && c.cacheEnabled)
            k.hsmEnabled = {enabled, true};
        return code;
    });
}

// Cameras over the resource tree have no transport-layer type.
std::uint32_t CKDWSDKRTree::GetDeviceTLTypeAvailable(bool* available) {
    // No Locked is needed, as neither the camera nor the cache is consulted.
    if (!available)
        return kFailed;
    *available = false;
    return 0;
}

// The parameter is left unnamed because nothing is written through it; the caller gets the same
// code as for a node that does not exist.
std::uint32_t CKDWSDKRTree::GetDeviceTLType(unsigned char*) {
    return static_cast<std::uint32_t>(reserrPathNotFound);
}

// A camera without the queue has no event to report.
std::uint32_t CKDWSDKRTree::ReadEventQueue(kdwEEventType* event) {
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        if (!event)
            return kFailed;
        bool hasNode = false;
        if (const std::uint32_t code = NodeExists(c, kEventQueue, &hasNode))
            return code;
        // Event 0 with a result of 0 lets a caller poll any camera in the same way, without a
        // separate test for the queue.
        if (!hasNode) {
            *event = static_cast<kdwEEventType>(0);
            return 0;
        }
        // Read as a plain u32 with no cache entry, since an event answered from the cache would be
        // reported again. The cast below takes the number as it is, so a value without an
        // enumerator can reach the caller.
        std::uint32_t value = 0;
        if (const std::uint32_t code = kdw::rtree::Read<std::uint32_t>(c, kEventQueue, nullptr, &value))
            return code;
        *event = static_cast<kdwEEventType>(value);
        return 0;
    });
}

// The first three boards cannot restart on command.
std::uint32_t CKDWSDKRTree::Reboot() {
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        unsigned char board = 0;
        // An unknown board type stops here with its error, so the restart command goes only to a
        // board known to be 3 or higher.
        if (const std::uint32_t code = GetBoardType(&board))
            return code;
        if (board <= 2)
            return static_cast<std::uint32_t>(reserrNotSupported);
        return kdw::rtree::Command(c, kRestart, false);
    });
}
