// A database tree served over loopback TCP.
#include "ServedDatabase.h"

#include "restree/ResTree.h"

namespace tyx::res::test {

CServedDatabase::CServedDatabase(const std::string& prefix,
                                 const std::function<int(const std::string& file)>& write)
    : m_folder(prefix) {
    const std::string file = m_folder.file("camera.db");
    if (file.empty() || write(file) != 0 || resOpenDB(&m_tree, file.c_str()) != reserrOk)
        return;
    m_server = std::make_unique<CTreeServer>(m_tree);
    m_port = m_server->ListenTCP(0);
}

CServedDatabase::~CServedDatabase() {
    m_server.reset();
    if (m_tree)
        resDestroy(m_tree);
}

std::string CServedDatabase::address() const {
    std::string text = "127.0.0.1:";
    text += std::to_string(m_port);
    return text;
}

} // namespace tyx::res::test
