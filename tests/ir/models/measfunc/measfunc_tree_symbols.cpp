// The peer program of the tree-symbol script test: for each line of four names (a module, an ROI,
// a frame-information field and a function, each as hexadecimal UTF-16 units), names one
// document, its one ROI, its one field and one function so, builds the variables tree and
// resolves every leaf's symbol through the language core. Answers one line per input line:
// "ok <symbols>" when every symbol resolves to the object it was made for, else "fail <symbol
// as hexadecimal UTF-16 units>".
#include "DocumentTestApp.h"

#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/FrameInfoModel.h"
#include "tyxir/measfunc/MeasFuncVariablesNodeModel.h"
#include "tyxir/measfunc/MeasFuncVariablesTreeModel.h"
#include "tyxir/measfunc/MeasurementFunctionModel.h"
#include "tyxir/measfunc/MeasurementFunctionsModel.h"
#include "tyxir/rois/RoiListModel.h"
#include "tyxir/rois/RoiModel.h"
#include "tyxir/root/PyrroxModel.h"

#include <QUuid>

#include <iostream>
#include <string>

namespace {

QString FromHex(const std::string& hex) {
    QString text;
    for (size_t i = 0; i + 4 <= hex.size(); i += 4)
        text.append(QChar(char16_t(std::stoul(hex.substr(i, 4), nullptr, 16))));
    return text;
}

std::string ToHex(const QString& text) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (QChar c : text)
        for (int shift = 12; shift >= 0; shift -= 4)
            hex.push_back(digits[(c.unicode() >> shift) & 15]);
    return hex;
}

} // namespace

int main() {
    DocumentTestApplication();
    PyrroxModel root;
    MeasurementFunctionsModel* reg = root.measurementFunctions();
    DocumentModel* doc = root.createDocument();
    doc->setUuid(QUuid::createUuid());
    RoiModel* roi = doc->rois()->createRoi(RoiModel::RECT);
    MeasurementFunctionModel* func = reg->createFunction("f", QColor(), "1", tyx::StandardUnit::Error);
    MeasFuncVariablesTreeModel tree;
    tree.setMeasurementFunctions(reg);

    std::string module, roiName, field, function;
    while (std::cin >> module >> roiName >> field >> function) {
        const QString fieldName = FromHex(field);
        doc->setModuleName(FromHex(module));
        roi->setName(FromHex(roiName));
        doc->frameInfo()->Update({{fieldName, "1", "Int", ""}}, 1, 0, 0);
        func->setName(FromHex(function));
        tree.update();
        int symbols = 0;
        std::string failed;
        for (auto* node : tree.nodes()->toList<MeasFuncVariablesNodeModel>()) {
            if (node->symbol().isEmpty())
                continue;
            ++symbols;
            SSymbol s;
            bool isBoolean = false;
            tyx::StandardUnit unit{};
            bool ok = reg->ParseSymbol(s, node->symbol(), isBoolean, unit);
            if (ok && s.kind == SSymbol::FunctionValue)
                ok = s.functionModel == func;
            else if (ok)
                ok = s.document == doc && (s.kind != SSymbol::RoiStatistic || s.roiModel == roi) &&
                     (s.kind != SSymbol::FrameInfoField || s.name == fieldName);
            if (!ok && failed.empty())
                failed = ToHex(node->symbol());
        }
        if (failed.empty())
            std::cout << "ok " << symbols << std::endl;
        else
            std::cout << "fail " << failed << std::endl;
    }
    return 0;
}
