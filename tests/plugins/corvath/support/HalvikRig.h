#pragma once
// What the HalvikSeries controller's tests share: the handheld camera's tree and its edits, and a
// controller connected to it over a fake transport (RTSP unless told) with the served tree's
// writes to chosen nodes.
#include "ControllerRig.h"
#include "HalvikSeriesController.h"

#include "tyx/Log.h"
#include "tyx/test/LogCapture.h"

#include <string>
#include <string_view>
#include <vector>

namespace tyx::cam::test {

// Joins texts by appending (GCC's bounds warnings misread "literal" + std::string).
template <class... T> std::string Cat(const T&... parts) {
    std::string text;
    (text.append(std::string_view(parts)), ...);
    return text;
}

// The verbose log's lines while it lives.
class CVerboseLog {
public:
    CVerboseLog() : m_verbose(tyx::logger().verbose()) { tyx::logger().setVerbose(true); }
    ~CVerboseLog() { tyx::logger().setVerbose(m_verbose); }
    CVerboseLog(const CVerboseLog&) = delete;
    CVerboseLog& operator=(const CVerboseLog&) = delete;
    bool Has(const std::string& line) {
        for (const std::string& l : capture.lines())
            if (l == line)
                return true;
        return false;
    }
    tyx::test::CLogCapture capture;

private:
    bool m_verbose;
};

inline CCameraTree Halvik() {
    return CCameraTree::ForKind(ECameraKind::halvik);
}

// A handheld camera without the three geometry pairs, so the model table's size stands.
inline CCameraTree WithoutGeometry(CCameraTree tree) {
    tree.Remove(".image.sysimg.pixels").Remove(".caps.config.image").Remove(".image.framegrab");
    return tree;
}

inline CCameraTree Named(const std::string& name, CCameraTree tree = Halvik()) {
    tree.Text(".version.product.name", name);
    return tree;
}

struct SHalvikCamera : TControllerRig<CHalvikSeriesController> {
    explicit SHalvikCamera(const CCameraTree& tree, ETransport transport = ETransport::rtsp)
        : TControllerRig(transport, tree) {}
    // The writes to the nodes, as "path=value" in order.
    std::vector<std::string> Writes(const std::vector<std::string>& paths) {
        std::vector<std::string> list;
        for (const tyx::res::test::SWrite& w : writes())
            for (const std::string& p : paths)
                if (w.path == p)
                    list.push_back(Cat(w.path, "=", w.value));
        return list;
    }
    std::vector<std::string> ChannelWrites() {
        return Writes({".image.services.channel.active", ".image.services.channel.commit"});
    }
};

} // namespace tyx::cam::test
