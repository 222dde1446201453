#pragma once
// A small fixed world of documents, ROIs, frame-information fields and functions that the
// language's tests, its command-line evaluator, its fuzzer and its benchmark resolve symbols
// against. The Python reference evaluator knows the same world (mfl_reference.py): keep the two
// in step.
#include "tyxir/mfl/MeasCompiler.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <memory>
#include <vector>

namespace mfltest {

struct SFakeFrameField {
    QString name;
    QString type;
    QString unit;
    SMeasVar value;
};

struct SFakeRoi {
    QString name;
    std::shared_ptr<tyx::reduce::SRoi> record;
};

struct SFakeDocument {
    QString moduleName;
    QUuid uuid;
    int unit;     // DocumentModel::EUNIT number
    int tempType; // DocumentModel::ETEMPTYPE number
    bool fieldOfView;
    std::vector<SFakeRoi> rois;
    std::vector<SFakeFrameField> frameInfo;
};

struct SFakeFunction {
    QString name;
    bool isBoolean;
    tyx::StandardUnit unit;
    SMeasVar value;
    bool readable = true;
};

// Statistic k of ROI r of document d reads (d + 1) * 100 + (r + 1) * 10 + k + 0.5; object
// parameter p of document d reads (d + 1) + p * 0.125. Area, pixel area and length need a field
// of view, which document "C" lacks.
class CMeasTestWorld : public IMeasSymbolResolver, public IMeasFuncContext {
public:
    CMeasTestWorld() {
        // The ROI record type is opaque here: each record is a shared stand-in object, handed out
        // through an aliasing reference so that sharing and release can still be observed.
        auto record = [] {
            auto owner = std::make_shared<int>(0);
            return std::shared_ptr<tyx::reduce::SRoi>(owner,
                                                      reinterpret_cast<tyx::reduce::SRoi*>(owner.get()));
        };
        auto frame = [](int d) {
            return std::vector<SFakeFrameField>{
                {QStringLiteral("Gain"), QStringLiteral("Bool"), QString(), SMeasVar::boolean(true)},
                {QStringLiteral("SensorTemp"), QStringLiteral("float"), QStringLiteral("deg C"),
                 SMeasVar::number(21.5 + d)},
                {QStringLiteral("Frame"), QStringLiteral("int"), QString(), SMeasVar::number(1000 + d)},
            };
        };
        documents = {
            {QStringLiteral("A"),
             QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-00000000000a}")),
             5,
             0,
             true,
             {{QStringLiteral("R1"), record()}, {QStringLiteral("R2"), record()}},
             frame(0)},
            {QStringLiteral("B"),
             QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-00000000000b}")),
             2,
             2,
             true,
             {{QStringLiteral("R1"), record()}},
             frame(1)},
            {QStringLiteral("C"),
             QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-00000000000c}")),
             0,
             0,
             false,
             {{QStringLiteral("Spot \"1\"\\x"), record()}},
             frame(2)},
        };
        functions = {
            {QStringLiteral("F1"), false, tyx::StandardUnit::Kelvin, SMeasVar::number(7.25)},
            {QStringLiteral("Flag"), true, tyx::StandardUnit::None, SMeasVar::boolean(true)},
            {QStringLiteral("Pct"), false, tyx::StandardUnit::Percent, SMeasVar::number(12.5)},
        };
    }

    std::vector<SFakeDocument> documents;
    std::vector<SFakeFunction> functions;
    long long valueReads = 0;

    // Handles are the addresses of the records, which stay put once the world is built.
    static DocumentModel* handle(SFakeDocument& d) { return reinterpret_cast<DocumentModel*>(&d); }
    static RoiModel* handle(SFakeRoi& r) { return reinterpret_cast<RoiModel*>(&r); }
    static MeasurementFunctionModel* handle(SFakeFunction& f) {
        return reinterpret_cast<MeasurementFunctionModel*>(&f);
    }
    static SFakeDocument& doc(DocumentModel* d) { return *reinterpret_cast<SFakeDocument*>(d); }
    static SFakeFunction& fn(MeasurementFunctionModel* f) { return *reinterpret_cast<SFakeFunction*>(f); }

    int documentIndex(DocumentModel* d) const {
        for (std::size_t i = 0; i < documents.size(); ++i) {
            if (reinterpret_cast<const SFakeDocument*>(d) == &documents[i])
                return static_cast<int>(i);
        }
        return -1;
    }

    MeasurementFunctionModel* getByName(const QString& name) override {
        for (SFakeFunction& f : functions) {
            if (f.name == name)
                return handle(f);
        }
        return nullptr;
    }
    bool functionIsBoolean(MeasurementFunctionModel* f) override { return fn(f).isBoolean; }
    tyx::StandardUnit functionUnit(MeasurementFunctionModel* f) override { return fn(f).unit; }
    DocumentModel* documentFromModuleName(const QString& name) override {
        for (SFakeDocument& d : documents) {
            if (d.moduleName == name)
                return handle(d);
        }
        return nullptr;
    }
    QUuid documentUuid(DocumentModel* d) override { return doc(d).uuid; }
    int documentUnit(DocumentModel* d) override { return doc(d).unit; }
    int documentTempType(DocumentModel* d) override { return doc(d).tempType; }
    RoiModel* roiByName(DocumentModel* d, const QString& name) override {
        for (SFakeRoi& r : doc(d).rois) {
            if (r.name == name)
                return handle(r);
        }
        return nullptr;
    }
    SRoiRef roiRef(RoiModel* roi) override { return reinterpret_cast<SFakeRoi*>(roi)->record; }
    int frameInfoIndexOf(DocumentModel* d, const QString& name) override {
        const auto& fields = doc(d).frameInfo;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].name == name)
                return static_cast<int>(i);
        }
        return -1;
    }
    QString frameInfoTypeAt(DocumentModel* d, int i) override { return doc(d).frameInfo.at(i).type; }
    QString frameInfoUnitAt(DocumentModel* d, int i) override { return doc(d).frameInfo.at(i).unit; }

    bool GetValue(SSymbol& symbol, SMeasVar& value) override {
        ++valueReads;
        switch (symbol.kind) {
        case SSymbol::FunctionValue: {
            MeasurementFunctionModel* f = getByName(symbol.name);
            if (!f || !fn(f).readable)
                return false;
            value = fn(f).value;
            return true;
        }
        case SSymbol::RoiStatistic: {
            const int d = documentIndex(symbol.document);
            if (d < 0)
                return false;
            const auto& rois = documents[d].rois;
            for (std::size_t r = 0; r < rois.size(); ++r) {
                if (rois[r].name != symbol.name)
                    continue;
                const bool needsFov = symbol.roiStat == 12 || symbol.roiStat == 13 || symbol.roiStat == 18;
                if (needsFov && !documents[d].fieldOfView)
                    return false;
                value = SMeasVar::number((d + 1) * 100.0 + (r + 1) * 10.0 + symbol.roiStat + 0.5);
                return true;
            }
            return false;
        }
        case SSymbol::ObjectParameter: {
            const int d = documentIndex(symbol.document);
            if (d < 0)
                return false;
            value = SMeasVar::number((d + 1) + symbol.objParam * 0.125);
            return true;
        }
        case SSymbol::FrameInfoField: {
            const int d = documentIndex(symbol.document);
            if (d < 0)
                return false;
            const int i = frameInfoIndexOf(symbol.document, symbol.name);
            if (i < 0)
                return false;
            value = documents[d].frameInfo[i].value;
            return true;
        }
        default:
            return false;
        }
    }
};

} // namespace mfltest
