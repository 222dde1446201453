#pragma once
// The variables tree over the real root model, documents, ROIs, frame information and functions,
// with readers that name each node by its path of display names.
#include "MeasFuncFixture.h"

#include "tyxir/measfunc/MeasFuncVariablesNodeModel.h"
#include "tyxir/measfunc/MeasFuncVariablesTreeModel.h"

#include <QCoreApplication>
#include <QEvent>

#include <string>
#include <vector>

using Node = MeasFuncVariablesNodeModel;
using Paths = std::vector<std::string>;

class VariablesTree : public MeasFunc {
public:
    void TearDown() override {
        tree.reset();
        MeasFunc::TearDown();
        // Documents and lists dispose of what they drop at the next turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A root model with no functions, with the tree attached to it.
    void Attach() {
        tree = std::make_unique<MeasFuncVariablesTreeModel>();
        tree->setMeasurementFunctions(reg);
    }
    QList<Node*> Nodes() const { return tree->nodes()->toList<Node>(); }
    static std::string Path(const Node* node) {
        std::string path = node->name().toStdString();
        for (const Node* n = node->parentNode(); n != nullptr; n = n->parentNode())
            path = n->name().toStdString() + "/" + path;
        return path;
    }
    Paths All() const {
        Paths out;
        for (const Node* n : Nodes())
            out.push_back(Path(n));
        return out;
    }
    Paths Visible() const {
        Paths out;
        for (const Node* n : Nodes())
            if (n->visible())
                out.push_back(Path(n));
        return out;
    }
    Node* Find(const std::string& path) const {
        for (Node* n : Nodes())
            if (Path(n) == path)
                return n;
        return nullptr;
    }
    // The display names of a node's children, in order.
    static Paths ChildNames(const Node* node) {
        Paths out;
        for (const Node* c : node->childNodes())
            out.push_back(c->name().toStdString());
        return out;
    }

    std::unique_ptr<MeasFuncVariablesTreeModel> tree;
};
