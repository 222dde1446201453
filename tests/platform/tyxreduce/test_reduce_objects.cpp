// Reduce objects: lookup and creation by kind and preset, removal, copies, comparison, and the
// lock.
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using tyx::TSharedPtr;
using tyx::reduce::CCorrectionReduceObject;
using tyx::reduce::CReduceObjectArray;
using tyx::reduce::CSourceInfoReduceObject;
using tyx::reduce::IReduceObject;

const tyx::SGuid kUnknownKind(0x01020304, 0x0506, 0x0708, 1, 2, 3, 4, 5, 6, 7, 8);

TEST(ReduceObjectArray, LooksUpByKindAndPresetAndCreatesOnlyWhenAsked) {
    CReduceObjectArray objects;
    const tyx::SGuid kind = CSourceInfoReduceObject::classTypeID();
    EXPECT_FALSE(objects.GetObjectOfType(kind, -1, false));
    EXPECT_FALSE(objects.GetSourceInfo(false));
    EXPECT_FALSE(objects.GetObjectOfType(kUnknownKind, -1, true)) << "the factory knows no such kind";
    EXPECT_EQ(objects.size(), 0u);

    TSharedPtr<IReduceObject> preset2 = objects.GetObjectOfType(kind, 2, true);
    ASSERT_TRUE(preset2);
    EXPECT_EQ(preset2->preset(), 2);
    EXPECT_EQ(preset2->typeID(), kind);
    EXPECT_EQ(objects.size(), 1u);

    struct SCase {
        int index;
        bool create;
        bool sameAsPreset2;
        std::uint64_t sizeAfter;
    };
    const SCase cases[] = {
        {2, false, true, 1},  // exact preset
        {-1, false, true, 1}, // any preset
        {3, false, false, 1}, // other preset, not created
        {3, true, false, 2},  // other preset, created
        {2, true, true, 2},   // found again, nothing made
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.index);
        TSharedPtr<IReduceObject> found = objects.GetObjectOfType(kind, c.index, c.create);
        EXPECT_EQ(found == preset2, c.sameAsPreset2);
        EXPECT_EQ(objects.size(), c.sizeAfter);
        // The borrowed look-up answers the same object and makes none.
        EXPECT_EQ(objects.FindObjectOfType(kind, c.index), found.get());
        EXPECT_EQ(objects.size(), c.sizeAfter);
    }
    EXPECT_TRUE(objects.HasObjectOfType(kind, 3));
    objects.RemoveObjectOfType(kind, 3);
    EXPECT_FALSE(objects.HasObjectOfType(kind, 3));
    EXPECT_TRUE(objects.HasObjectOfType(kind));
    objects.Reset();
    EXPECT_EQ(objects.size(), 0u);
}

// A record of the kind whose class derives from the kind's own class.
class CDerivedParameters : public tyx::reduce::CObjectParametersReduceObject {};

// An object that claims the kind without being of its class.
class CImpostor : public tyx::reduce::TReduceObject<CImpostor> {
public:
    static tyx::SGuid classTypeID() { return tyx::reduce::CObjectParametersReduceObject::classTypeID(); }
    void DescribeFields(tyx::reduce::IFieldVisitor&) {}
};

TEST(ReduceObjectArray, TheBorrowedObjectParametersAreThoseOfTheCheckedLookUp) {
    using tyx::reduce::CObjectParametersReduceObject;
    struct SCase {
        const char* name;
        std::vector<TSharedPtr<IReduceObject>> objects;
    };
    const SCase cases[] = {
        {"none", {}},
        {"another kind only", {TSharedPtr<IReduceObject>(new CSourceInfoReduceObject)}},
        {"behind another kind",
         {TSharedPtr<IReduceObject>(new CSourceInfoReduceObject),
          TSharedPtr<IReduceObject>(new CObjectParametersReduceObject)}},
        {"of a derived class", {TSharedPtr<IReduceObject>(new CDerivedParameters)}},
        {"of the kind but not the class", {TSharedPtr<IReduceObject>(new CImpostor)}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CReduceObjectArray objects;
        for (const TSharedPtr<IReduceObject>& object : c.objects)
            objects.push_back(object);
        EXPECT_EQ(objects.FindObjectParameters(), objects.GetObjectParameters(false).get());
    }
}

TEST(ReduceObjectArray, SourceInfoIsTheObjectOfNoPresetAndKeepsItsFields) {
    CReduceObjectArray objects;
    TSharedPtr<CSourceInfoReduceObject> info = objects.GetSourceInfo(true);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->preset(), IReduceObject::kNoPreset);
    info->camera = "Cam";
    info->presetInfo[5].available = true;
    TSharedPtr<CSourceInfoReduceObject> again = objects.GetSourceInfo(true);
    EXPECT_EQ(again.get(), info.get());
    EXPECT_EQ(objects.size(), 1u);
}

TEST(ReduceObjectArray, DuplicateClonesWhileCopiesShare) {
    CReduceObjectArray objects;
    TSharedPtr<CSourceInfoReduceObject> info = objects.GetSourceInfo(true);
    info->adBits = 14;
    info->presetInfo[0].minTemp = 250.0;

    CReduceObjectArray shared(objects);
    EXPECT_EQ(shared[0].get(), info.get());
    EXPECT_EQ(shared.GetSize(), 1u);
    EXPECT_EQ(shared.GetAt(0).get(), info.get());
    EXPECT_THROW(shared.GetAt(1), std::out_of_range);

    CReduceObjectArray copy;
    copy.Duplicate(objects);
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_NE(copy[0].get(), info.get());
    EXPECT_TRUE(copy[0]->Equals(*info));
    info->presetInfo[0].minTemp = 260.0;
    EXPECT_FALSE(copy[0]->Equals(*info));
    info->presetInfo[0].minTemp = 250.0;
    info->lens = "other";
    EXPECT_FALSE(copy[0]->Equals(*info));
}

// Equals decides field by field what the field texts decide, in each kind of field, and where
// the fields do not fit its buffer or hold arrays.
TEST(ReduceObjectArray, EqualsAnswersAsTheFieldTextsCompare) {
    using FEdit = std::function<void(CSourceInfoReduceObject&, CCorrectionReduceObject&)>;
    const std::string longName(6000, 'x');
    const struct {
        const char* name;
        FEdit edit;
        bool same;
        bool longText = false; // both records with a text past the buffer
    } cases[] = {
        {"nothing", [](auto&, auto&) {}, true},
        {"an integer", [](auto& s, auto&) { s.adBits = 12; }, false},
        {"a flag", [](auto& s, auto&) { s.superframing = true; }, false},
        {"a real", [](auto& s, auto&) { s.bandpassEnd = std::nextafter(14.0, 15.0); }, false},
        {"zero and minus zero", [](auto& s, auto&) { s.bandpassStart = -0.0; }, false},
        {"another NaN", [](auto& s, auto&) { s.IHFoV = -std::numeric_limits<double>::quiet_NaN(); }, true},
        {"a float", [](auto& s, auto&) { s.presetInfo[7].frameRate = 30.5f; }, false},
        {"a text", [](auto& s, auto&) { s.lens = "other"; }, false},
        {"a text longer by one", [](auto& s, auto&) { s.camera = "camera1"; }, false},
        {"an identifier", [](auto& s, auto&) { s.pixelType = kUnknownKind; }, false},
        {"a long text alike", [](auto&, auto&) {}, true, true},
        {"a long text unlike", [&](auto& s, auto&) { s.classification = (longName + "y").c_str(); }, false,
         true},
        {"a table entry", [](auto&, auto& c) { c.gainTable[5] = 1.5f; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSourceInfoReduceObject info;
        info.camera = "camera";
        info.bandpassStart = 0.0;
        info.bandpassEnd = 14.0;
        info.IHFoV = std::numeric_limits<double>::quiet_NaN();
        if (c.longText)
            info.classification = longName.c_str();
        CCorrectionReduceObject correction;
        ASSERT_TRUE(correction.Create(4, 3, 0, CCorrectionReduceObject::TableAll));
        CSourceInfoReduceObject otherInfo = info;
        CCorrectionReduceObject otherCorrection = correction;
        c.edit(otherInfo, otherCorrection);
        const bool infoSame = tyx::reduce::FieldsToText(info) == tyx::reduce::FieldsToText(otherInfo);
        const bool correctionSame =
            tyx::reduce::FieldsToText(correction) == tyx::reduce::FieldsToText(otherCorrection);
        EXPECT_EQ(infoSame && correctionSame, c.same);
        EXPECT_EQ(info.Equals(otherInfo), infoSame);
        EXPECT_EQ(otherInfo.Equals(info), infoSame);
        EXPECT_EQ(correction.Equals(otherCorrection), correctionSame);
    }
    // Records of one kind with their fields in another order or number differ.
    CSourceInfoReduceObject info;
    tyx::reduce::CObjectParametersReduceObject scene;
    EXPECT_FALSE(tyx::reduce::SameFields(info, scene));
    EXPECT_FALSE(tyx::reduce::SameFields(scene, info));
}

TEST(ReduceObjectArray, WritersExcludeReaders) {
    CReduceObjectArray objects;
    objects.GetSourceInfo(true);
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            tyx::reduce::CReduceObjectsWriteLock lock(objects);
            TSharedPtr<CSourceInfoReduceObject> info = objects.GetSourceInfo(false);
            info->imageWidth = static_cast<std::uint16_t>(i);
            info->imageHeight = static_cast<std::uint16_t>(i);
        }
        stop = true;
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            while (!stop) {
                tyx::reduce::CReduceObjectsReadLock lock(objects);
                TSharedPtr<CSourceInfoReduceObject> info = objects.GetSourceInfo(false);
                if (info->imageWidth != info->imageHeight)
                    ++torn;
            }
        });
    }
    writer.join();
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(torn, 0);
}

TEST(ReduceObjectArray, ReaderSeesWholeArraysWhileTheWriterAddsAndRemoves) {
    // The live source rebuilds the records of a frame under the write lock while the document
    // worker reads them under the read lock.
    CReduceObjectArray objects;
    std::atomic<bool> stop{false};
    std::atomic<int> inconsistent{0};
    std::thread writer([&] {
        for (int i = 0; i < 3000; ++i) {
            tyx::reduce::CReduceObjectsWriteLock lock(objects);
            if (i % 3 == 0) {
                objects.Reset();
            } else {
                TSharedPtr<CSourceInfoReduceObject> info = objects.GetSourceInfo(true);
                info->presetInfo[0].numFrames = static_cast<std::uint32_t>(i);
                info->presetInfo[1].numFrames = static_cast<std::uint32_t>(i);
                objects.GetObjectOfType(CSourceInfoReduceObject::classTypeID(), i % 8, true);
            }
        }
        stop = true;
    });
    std::thread reader([&] {
        while (!stop) {
            CReduceObjectArray copy;
            {
                tyx::reduce::CReduceObjectsReadLock lock(objects);
                copy.Duplicate(objects);
                if (TSharedPtr<CSourceInfoReduceObject> info = objects.GetSourceInfo(false)) {
                    if (info->presetInfo[0].numFrames != info->presetInfo[1].numFrames)
                        ++inconsistent;
                }
            }
            for (const TSharedPtr<IReduceObject>& object : copy)
                if (!object)
                    ++inconsistent;
        }
    });
    writer.join();
    reader.join();
    EXPECT_EQ(inconsistent, 0);
}

} // namespace
