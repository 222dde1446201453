// The manufacturing settings that are more than one node read or written by a rule: the readout's
// dead widths and rows, which the timing maths use at once; the focus motors of the narrow (lens 0)
// and the wide (lens 1) field of view; the PID set-up of the cooler the camera reports (the NUC
// flag's or the detector's); and the clock frequency the back-end holds. The plain values are rows
// of the node table.
#include "KDWSDKRTree.h"

#include "kdw/internal/Timing.h"

#include <cstring>
#include <string>

using kdw::rtree::kFailed;
using kdw::rtree::SContext;
using kdw::rtree::SSettingsCache;
using kdw::rtree::TField;

namespace {

// Answers a lens index, a slow-control mode or a cooler type that has no counterpart here, while a
// null output pointer gives kFailed.
constexpr std::uint32_t kUnknownType = reserrUnknownType; // 167
constexpr const char* kLensGroup = ".system.manufacturing.lens";
constexpr const char* kDeadRows = ".system.info.fpa.deadRows";
// The position in this array is the mode number, 0 for "Position" and 1 for "Speed". Reading and
// writing both rely on it, so reordering the texts would swap the modes.
constexpr const char* kSlowControlTexts[] = {"Position", "Speed"};

// The focus motor's node prefix of a lens index, or null for an index other than 0 and 1.
const char* LensBranch(unsigned char lens) {
    // Callers must test for null before LensNode, because building a std::string from a null
    // pointer is undefined.
    return lens == 0 ? "narrow" : lens == 1 ? "wide" : nullptr;
}

std::string LensNode(const char* branch, const char* name) {
    // Joined without a separator: "narrow" and "SlowSpeed" give "narrowSlowSpeed". The dot belongs
    // between kLensGroup and this name.
    std::string node = branch;
    node += name;
    return node;
}

// Makes a callable that writes one u32 node, the form the timing helpers expect. It holds the
// context by reference and the node as a bare pointer, so it may be used only inside the Locked
// body that made it, and node must outlive it; the callers pass string literals.
auto NodeWriter(const SContext& c, const char* node) {
    return
        [&c, node](unsigned int value) { return kdw::rtree::Write<std::uint32_t>(c, node, nullptr, value); };
}

} // namespace

// ---- Dead widths and rows ---------------------------------------------------------------------------

std::uint32_t CKDWSDKRTree::SetMfgLineDeadWidth(unsigned int lineDeadWidth) {
    return Locked([&](const SContext& c, SSettingsCache&) {
        // The helper receives the held constant, the new width and the writer together, so the
        // constant and the camera's node are handled in one place. Writing the node alone would
        // leave the timing maths on the old width.
        return kdw::timing::SetDeadWidth(m_constants.lineDeadWidth, lineDeadWidth,
                                         NodeWriter(c, ".system.info.fpa.lineDeadWidth"));
    });
}

std::uint32_t CKDWSDKRTree::SetMfgPreIntDeadWidth(unsigned int preIntegrationDeadWidth) {
    return Locked([&](const SContext& c, SSettingsCache&) {
        // Same sequence as for the line width; the constant and the node have to name the same
        // dead time, here the one before integration.
        return kdw::timing::SetDeadWidth(m_constants.preIntegrationDeadWidth, preIntegrationDeadWidth,
                                         NodeWriter(c, ".system.info.fpa.preIntegrationDeadWidth"));
    });
}

std::uint32_t CKDWSDKRTree::SetMfgPostIntDeadWidth(unsigned int postIntegrationDeadWidth) {
    return Locked([&](const SContext& c, SSettingsCache&) {
        // As above for the dead time after integration.
        return kdw::timing::SetDeadWidth(m_constants.postIntegrationDeadWidth, postIntegrationDeadWidth,
                                         NodeWriter(c, ".system.info.fpa.postIntegrationDeadWidth"));
    });
}

namespace {

// The camera totals the dead rows itself; the total is what the timing maths use.
std::uint32_t WriteDeadRows(const SContext& c, std::atomic<std::uint32_t>& constant, const char* node,
                            unsigned int rows) {
    // Two steps are needed because the value written is only one part of the constant. If 4 rows
    // are written to one node while the other holds 2, the constant has to become the total the
    // camera then reports, not 4. The last callable reads that total back from kDeadRows, past the
    // cache.
    return kdw::timing::SetDeadRows(constant, rows, NodeWriter(c, node), [&c](unsigned int* total) {
        return kdw::rtree::Read<std::uint32_t>(c, kDeadRows, nullptr, total);
    });
}

} // namespace

std::uint32_t CKDWSDKRTree::SetMfgPreDeadRows(unsigned int preDeadRows) {
    return Locked([&](const SContext& c, SSettingsCache&) {
        // Both row setters pass the same constant, deadRows; only the node they write differs.
        return WriteDeadRows(c, m_constants.deadRows, ".system.info.fpa.preDeadRows", preDeadRows);
    });
}

std::uint32_t CKDWSDKRTree::SetMfgPostDeadRows(unsigned int postDeadRows) {
    return Locked([&](const SContext& c, SSettingsCache&) {
        // Changes the second part of the same total, so it too ends with the camera's sum.
        return WriteDeadRows(c, m_constants.deadRows, ".system.info.fpa.postDeadRows", postDeadRows);
    });
}

// The constant as the detector constants were last read or changed; no request.
std::uint32_t CKDWSDKRTree::GetClockFrequency(unsigned int* frequencyInHz) {
    // Needs no lock, since only the argument is looked at.
    if (!frequencyInHz)
        return kFailed;
    // Takes the mutex directly instead of going through Locked, as no tree context or cache is
    // needed. A caller that needs the camera's value has to run GetConstants first, as the lock-in
    // frequency conversions do.
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    *frequencyInHz = m_constants.clockFrequency;
    return 0;
}

// ---- Focus motors -----------------------------------------------------------------------------------
// The lens index is checked before any request.

std::uint32_t CKDWSDKRTree::MfgGetFocusSpeeds(unsigned char fov, unsigned int* slow, unsigned int* medium,
                                              unsigned int* fast) {
    // For this call 0 selects the "narrow" nodes and 1 the "wide" ones; anything else answers 167,
    // even when an output pointer is null as well.
    const char* branch = LensBranch(fov);
    if (!branch)
        return kUnknownType;
    if (!slow || !medium || !fast)
        return kFailed;
    // The names are kept in locals because the fields below carry only c_str() pointers.
    // Temporaries built inside the field list of a stored TField would be gone before use.
    const std::string s = LensNode(branch, "SlowSpeed"), m = LensNode(branch, "MediumSpeed"),
                      f = LensNode(branch, "FastSpeed");
    return Locked([&](const SContext& c, SSettingsCache&) {
        // The names are relative to the group: for lens 0 the first one stands for
        // "narrowSlowSpeed" under ".system.manufacturing.lens".
        return kdw::rtree::ReadFields(c, kLensGroup, TField<std::uint32_t>{s.c_str(), slow},
                                      TField<std::uint32_t>{m.c_str(), medium},
                                      TField<std::uint32_t>{f.c_str(), fast});
    });
}

std::uint32_t CKDWSDKRTree::MfgSetFocusSpeeds(unsigned char fov, unsigned int slow, unsigned int medium,
                                              unsigned int fast) {
    // Checked before any of the three speeds is sent, so a bad index changes nothing on the
    // camera.
    const char* branch = LensBranch(fov);
    if (!branch)
        return kUnknownType;
    const std::string s = LensNode(branch, "SlowSpeed"), m = LensNode(branch, "MediumSpeed"),
                      f = LensNode(branch, "FastSpeed");
    return Locked([&](const SContext& c, SSettingsCache&) {
        // The fields point at this method's own by-value parameters, which stay alive because the
        // write finishes before the method returns.
        return kdw::rtree::WriteFields(c, kLensGroup, TField<std::uint32_t>{s.c_str(), &slow},
                                       TField<std::uint32_t>{m.c_str(), &medium},
                                       TField<std::uint32_t>{f.c_str(), &fast});
    });
}

// A text other than "Position" and "Speed" gives mode 0 with 167.
std::uint32_t CKDWSDKRTree::MfgGetFocusSlowControl(unsigned char fov, unsigned char* control) {
    const char* branch = LensBranch(fov);
    if (!branch)
        return kUnknownType;
    // The lens index has already been checked, so 167 takes precedence over kFailed here.
    if (!control)
        return kFailed;
    const std::string node = std::string(kLensGroup) + "." + LensNode(branch, "SlowControl");
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        char* text = nullptr;
        const int code = c.api.getString(c.tree, node.c_str(), &text);
        // The text is copied so that the tree's string can be released at once, ahead of the
        // several returns below. A successful read that yields no text becomes an empty string,
        // which matches neither mode and ends in 167.
        const std::string read = code == reserrOk && text ? text : "";
        c.api.freeString(&text);
        // A failed request returns its own code and leaves the output untouched, in contrast to an
        // unknown text, which sets it to 0.
        if (code != reserrOk)
            return kdw::rtree::Code(code);
        // The comparison is exact, including case: "Speed" gives mode 1, but "speed" gives 167.
        for (unsigned char mode = 0; mode < 2; ++mode)
            if (read == kSlowControlTexts[mode]) {
                *control = mode;
                return 0;
            }
        *control = 0;
        // The output holds a defined mode, but the code tells the caller that the camera said
        // something else.
        return kUnknownType;
    });
}

// The mode is checked before the lens.
std::uint32_t CKDWSDKRTree::MfgSetFocusSlowControl(unsigned char fov, unsigned char control) {
    // The mode indexes the two texts below, so a value of 2 or more must not get that far.
    if (control > 1)
        return kUnknownType;
    const char* branch = LensBranch(fov);
    if (!branch)
        return kUnknownType;
    const std::string node = std::string(kLensGroup) + "." + LensNode(branch, "SlowControl");
    return Locked([&](const SContext& c, SSettingsCache&) {
        // The null argument stands where other operations pass a cache entry: slow control is not
        // cached, and the getter asks the camera each time.
        return kdw::rtree::WriteText(c, node.c_str(), nullptr, kSlowControlTexts[control]);
    });
}

namespace {

// One u32 node of a lens's focus motor: 167 for a lens index other than 0 and 1, before any request.
template <class F> std::uint32_t WithLensNode(unsigned char fov, const char* name, F&& body) {
    // Shared by the four single-value focus operations, so that they answer a bad lens index
    // alike. It takes no lock itself; body does that through Locked.
    const char* branch = LensBranch(fov);
    if (!branch)
        return kUnknownType;
    // For lens 1 and "PositionIncrement" this gives
    // ".system.manufacturing.lens.widePositionIncrement". The string lives only until body
    // returns, so body must not keep the pointer.
    const std::string node = std::string(kLensGroup) + "." + LensNode(branch, name);
    return body(node.c_str());
}

} // namespace

std::uint32_t CKDWSDKRTree::MfgGetFocusPositionIncrement(unsigned char fov, unsigned int* increment) {
    // The node's name lacks the word Focus that the method has, whereas the accuracy node below
    // carries it.
    return WithLensNode(fov, "PositionIncrement", [&](const char* node) {
        return Locked([&](const SContext& c, SSettingsCache&) {
            return kdw::rtree::Read<std::uint32_t>(c, node, nullptr, increment);
        });
    });
}

std::uint32_t CKDWSDKRTree::MfgSetFocusPositionIncrement(unsigned char fov, unsigned int increment) {
    // Must use the same name as the getter, or a written increment could not be read back.
    return WithLensNode(fov, "PositionIncrement", [&](const char* node) {
        return Locked([&](const SContext& c, SSettingsCache&) {
            return kdw::rtree::Write<std::uint32_t>(c, node, nullptr, increment);
        });
    });
}

std::uint32_t CKDWSDKRTree::MfgGetFocusAccuracy(unsigned char fov, unsigned int* accuracy) {
    // Lens 0 leads to "narrowFocusAccuracy" in the lens group.
    return WithLensNode(fov, "FocusAccuracy", [&](const char* node) {
        return Locked([&](const SContext& c, SSettingsCache&) {
            return kdw::rtree::Read<std::uint32_t>(c, node, nullptr, accuracy);
        });
    });
}

std::uint32_t CKDWSDKRTree::MfgSetFocusAccuracy(unsigned char fov, unsigned int accuracy) {
    // Written straight to the camera with no cache entry to keep in step.
    return WithLensNode(fov, "FocusAccuracy", [&](const char* node) {
        return Locked([&](const SContext& c, SSettingsCache&) {
            return kdw::rtree::Write<std::uint32_t>(c, node, nullptr, accuracy);
        });
    });
}

// ---- Coolers ------------------------------------------------------------------------------------------
// Every cooler operation asks the camera which cooler it has first; an undetermined one has no
// nodes to reach, and gives 167 before any further request.

#define KDW_RTREE_COOLER_BRANCH(branch)                                                                      \
    const char* branch = nullptr;                                                                            \
    do {                                                                                                     \
        unsigned char coolerType = 0;                                                                        \
        if (const std::uint32_t typeCode = MfgGetCoolerType(&coolerType))                                    \
            return typeCode;                                                                                 \
        branch = coolerType == 0   ? ".system.manufacturing.hw.flagCooler"                                   \
                 : coolerType == 1 ? ".system.manufacturing.hw.detectorCooler"                               \
                                   : nullptr;                                                                \
        if (!branch)                                                                                         \
            return kUnknownType;                                                                             \
    } while (false)

std::uint32_t CKDWSDKRTree::MfgGetCoolerSetup(float* p, float* i, float* d, float* offset) {
    // Tested before the lock and before the cooler type is asked, so a null pointer causes no
    // request.
    if (!p || !i || !d || !offset)
        return kFailed;
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        // Declares branch and returns from the lambda when the type cannot be read or is neither 0
        // nor 1. Type 0 leads to the flagCooler nodes and type 1 to the detectorCooler nodes.
        // Being inside Locked, the question and the reads that depend on it belong to one
        // operation.
        KDW_RTREE_COOLER_BRANCH(branch);
        // The field names are relative to the cooler's branch, so the same four names serve both
        // coolers.
        return kdw::rtree::ReadFields(c, branch, TField<float>{"kp", p}, TField<float>{"ki", i},
                                      TField<float>{"kd", d}, TField<float>{"koff", offset});
    });
}

std::uint32_t CKDWSDKRTree::MfgSetCoolerSetup(float p, float i, float d, float offset) {
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        // The type is asked again for each write rather than remembered, so the values go to the
        // cooler the camera reports now.
        KDW_RTREE_COOLER_BRANCH(branch);
        // The order of names matches the getter: p to "kp", i to "ki", d to "kd" and offset to
        // "koff". All four are floats, so a mix-up would compile unnoticed.
        return kdw::rtree::WriteFields(c, branch, TField<float>{"kp", &p}, TField<float>{"ki", &i},
                                       TField<float>{"kd", &d}, TField<float>{"koff", &offset});
    });
}

std::uint32_t CKDWSDKRTree::MfgGetCoolerSetpoint(float* setpoint) {
    if (!setpoint)
        return kFailed;
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        KDW_RTREE_COOLER_BRANCH(branch);
        // A single field still goes through ReadFields, because that joins the node name to the
        // branch chosen at run time.
        return kdw::rtree::ReadFields(c, branch, TField<float>{"setpoint", setpoint});
    });
}

std::uint32_t CKDWSDKRTree::MfgSetCoolerSetpoint(float setpoint) {
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        KDW_RTREE_COOLER_BRANCH(branch);
        // Points at the by-value parameter, which outlives this call. An undetermined cooler has
        // already returned 167, so no setpoint is sent to it.
        return kdw::rtree::WriteFields(c, branch, TField<float>{"setpoint", &setpoint});
    });
}

std::uint32_t CKDWSDKRTree::MfgGetCoolerPowerEnabled(bool* enabled) {
    if (!enabled)
        return kFailed;
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        KDW_RTREE_COOLER_BRANCH(branch);
        // The same form as the setpoint with a bool field; the type given to TField has to match
        // the node's value.
        return kdw::rtree::ReadFields(c, branch, TField<bool>{"powerEnabled", enabled});
    });
}

std::uint32_t CKDWSDKRTree::MfgSetCoolerPowerEnabled(bool enabled) {
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        KDW_RTREE_COOLER_BRANCH(branch);
        // Switches only the cooler the camera reports; the other branch is not touched.
        return kdw::rtree::WriteFields(c, branch, TField<bool>{"powerEnabled", &enabled});
    });
}

#undef KDW_RTREE_COOLER_BRANCH
