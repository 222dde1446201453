// The calibration-file classes: each saves and loads back equal, and a truncated or damaged file
// answers false without touching what the object held; the calibration's fits and exchange form;
// bad-pixel substitutions; tag definitions.
#include "io_test_support.h"

#include "tyx/CalPack.h"
#include "tyx/Crc.h"
#include "tyx/NormFile.h"
#include "tyx/NucFile.h"
#include "tyx/RCalFile.h"
#include "tyx/SAFFile.h"
#include "tyx/TagFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace tyx;

namespace {

CNucFile SampleNuc(int preset) {
    CNucFile n;
    EXPECT_TRUE(n.Create(5, 4, preset, CNucFile::TableAll));
    for (std::uint32_t i = 0; i < n.pixels(); ++i) {
        n.gain[i] = 1.0f + 0.01f * float(i);
        n.offset[i] = static_cast<std::int16_t>(int(i) - 10);
    }
    n.badPixels[7] = 1;
    CNormFile::SetupBPSubs(n.badPixels.data(), n.substitutions.data(), n.width, n.height);
    n.intTime = 1.25;
    n.description = "two-point, 20 and 35 °C";
    n.cameraSerial = "SN-0042";
    return n;
}

// A calibration of two pages whose counts meet the band radiance on a straight line.
CRCalFile SampleCal() {
    CRCalFile cal;
    cal.SetSpectralResponseTophat(8.0, 12.0, 0.02);
    cal.SetFOV(680.0, 690.0, true);
    cal.slantRange = 12.5;
    cal.slantRangeValid = true;
    cal.tags.push_back(SNameValuePair{"OPERATOR", "lab 3"});
    for (int p = 0; p < 2; ++p) {
        auto page = cal.AddPage();
        page->order = 1;
        page->tpFact = 0.98;
        page->tpFactValid = p == 0;
        page->tags.push_back(SNameValuePair{"LENS", p ? "25mm" : "50mm"});
        for (double t : {273.15, 293.15, 323.15, 373.15}) {
            const double l = cal.CalcRadiance(t, 1.0);
            page->AddPoint(t, 1.0, (l - 0.001) / (2e-7 * (p + 1)), CRCalFile::ReflNone, 1.0, 293.15, 0.0,
                           true);
        }
        page->Update(true);
    }
    return cal;
}

std::vector<std::uint8_t> Bytes(const std::function<bool(TSharedPtr<IFile>)>& save) {
    TSharedPtr<CMemFile> mem = CMemFile::Create();
    EXPECT_TRUE(save(TSharedPtr<IFile>(mem)));
    return std::vector<std::uint8_t>(mem->data(), mem->data() + mem->size());
}

bool LoadBytes(const std::vector<std::uint8_t>& bytes, std::size_t size,
               const std::function<bool(TSharedPtr<IFile>)>& load) {
    TSharedPtr<CMemFile> mem = CMemFile::Create();
    mem->Write(bytes.data(), static_cast<std::uint32_t>(size));
    mem->Seek(0, SEEK_FROM_BEGIN);
    return load(TSharedPtr<IFile>(mem));
}

// Every cut of the file and a flipped byte at a spread of offsets must be refused.
void ExpectDamageRefused(const std::vector<std::uint8_t>& bytes,
                         const std::function<bool(TSharedPtr<IFile>)>& load, const char* what) {
    ASSERT_TRUE(LoadBytes(bytes, bytes.size(), load)) << what;
    const std::size_t step = std::max<std::size_t>(1, bytes.size() / 200);
    for (std::size_t cut = 0; cut < bytes.size(); cut += step)
        EXPECT_FALSE(LoadBytes(bytes, cut, load)) << what << " cut at " << cut;
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        std::vector<std::uint8_t> bad = bytes;
        bad[at] ^= 0x5A;
        EXPECT_FALSE(LoadBytes(bad, bad.size(), load)) << what << " flipped at " << at;
    }
}

// The container again around a changed payload (magic and version kept, size and CRC made to
// fit), so that the payload's own checks are reached.
std::vector<std::uint8_t> Rewrap(const std::vector<std::uint8_t>& file,
                                 const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> out(file.begin(), file.begin() + 12);
    const auto size = static_cast<std::uint32_t>(payload.size());
    const std::uint32_t crc = CalcCRC32(payload.data(), payload.size());
    out.insert(out.end(), reinterpret_cast<const std::uint8_t*>(&size),
               reinterpret_cast<const std::uint8_t*>(&size) + 4);
    out.insert(out.end(), reinterpret_cast<const std::uint8_t*>(&crc),
               reinterpret_cast<const std::uint8_t*>(&crc) + 4);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// A payload cut short is refused; one with a field overwritten by large or negative numbers
// (counts, sizes, orders) is refused or read whole, never read past its end.
void ExpectPayloadChecks(const std::vector<std::uint8_t>& file,
                         const std::function<bool(TSharedPtr<IFile>)>& load, const char* what) {
    ASSERT_GT(file.size(), 20u);
    const std::vector<std::uint8_t> payload(file.begin() + 20, file.end());
    ASSERT_TRUE(LoadBytes(Rewrap(file, payload), Rewrap(file, payload).size(), load)) << what;
    const std::size_t step = std::max<std::size_t>(1, payload.size() / 300);
    for (std::size_t cut = 0; cut < payload.size(); cut += step) {
        const auto bytes = Rewrap(file, std::vector<std::uint8_t>(payload.begin(), payload.begin() + cut));
        EXPECT_FALSE(LoadBytes(bytes, bytes.size(), load)) << what << " payload cut at " << cut;
    }
    for (std::uint32_t value : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x00010000u, 0x80000000u}) {
        for (std::size_t at = 0; at + 4 <= payload.size(); at += step) {
            std::vector<std::uint8_t> changed = payload;
            std::memcpy(changed.data() + at, &value, 4);
            const auto bytes = Rewrap(file, changed);
            LoadBytes(bytes, bytes.size(), load); // must return, either way
        }
    }
}

} // namespace

TEST(CalFiles, NucFileRoundTripAndDamage) {
    const CNucFile nuc = SampleNuc(3);
    CTempDir dir;
    ASSERT_TRUE(nuc.Save(fileSystem(), dir.file("a.nuc")));
    CNucFile back;
    ASSERT_TRUE(back.Load(fileSystem(), dir.file("a.nuc")));
    EXPECT_TRUE(back == nuc);
    EXPECT_FALSE(back.Load(fileSystem(), dir.file("missing.nuc")));
    EXPECT_TRUE(back == nuc); // a failed load keeps the content
    const auto bytes = Bytes([&](TSharedPtr<IFile> f) { return nuc.Save(f); });
    CNucFile sink;
    ExpectDamageRefused(
        bytes, [&](TSharedPtr<IFile> f) { return sink.Load(f); }, "NUC file");
}

TEST(CalFiles, NormTablesRoundTripAndRefuseOtherGeometry) {
    const CNucFile n = SampleNuc(1);
    CTempDir dir;
    ASSERT_TRUE(CNormFile::SaveGainTable(fileSystem(), dir.file("a.scg"), 5, 4, 1, n.gain.data()));
    ASSERT_TRUE(CNormFile::SaveOffsetTable(fileSystem(), dir.file("a.sco"), 5, 4, 1, n.offset.data()));
    ASSERT_TRUE(CNormFile::SaveBadPixelTable(fileSystem(), dir.file("a.sbp"), 5, 4, 1, n.badPixels.data(),
                                             n.substitutions.data()));
    std::vector<float> gain(20);
    std::vector<std::int16_t> offset(20);
    std::vector<std::uint8_t> map(20);
    std::vector<std::uint32_t> subs(20);
    int preset = -1;
    ASSERT_TRUE(CNormFile::LoadGainTable(fileSystem(), dir.file("a.scg"), 5, 4, gain.data(), &preset));
    EXPECT_EQ(preset, 1);
    ASSERT_TRUE(CNormFile::LoadOffsetTable(fileSystem(), dir.file("a.sco"), 5, 4, offset.data()));
    ASSERT_TRUE(CNormFile::LoadBadPixelTable(fileSystem(), dir.file("a.sbp"), 5, 4, map.data(), subs.data()));
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(gain[i], n.gain[i]);
        EXPECT_EQ(offset[i], n.offset[i]);
        EXPECT_EQ(map[i], n.badPixels[i]);
        EXPECT_EQ(subs[i], n.substitutions[i]);
    }
    // Another geometry or another table kind is refused.
    EXPECT_FALSE(CNormFile::LoadGainTable(fileSystem(), dir.file("a.scg"), 4, 5, gain.data()));
    EXPECT_FALSE(CNormFile::LoadGainTable(fileSystem(), dir.file("a.sco"), 5, 4, gain.data()));
    const auto bytes = Bytes([&](TSharedPtr<IFile> f) {
        return CNormFile::SaveBadPixelTable(f, 5, 4, 1, n.badPixels.data(), n.substitutions.data());
    });
    ExpectDamageRefused(
        bytes,
        [&](TSharedPtr<IFile> f) { return CNormFile::LoadBadPixelTable(f, 5, 4, map.data(), subs.data()); },
        "bad-pixel table");
    ExpectPayloadChecks(
        bytes,
        [&](TSharedPtr<IFile> f) { return CNormFile::LoadBadPixelTable(f, 5, 4, map.data(), subs.data()); },
        "bad-pixel table");
}

TEST(CalFiles, BadPixelSubstitutionsTakeTheNearestGoodPixel) {
    // 4 × 3; bad pixels marked 1.
    struct SCase {
        std::uint8_t map[12];
        std::uint32_t subs[12];
    };
    const SCase cases[] = {
        {{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 4, 6, 7, 8, 9, 10, 11}},
        {{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {4, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {{0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 4, 7, 7, 8, 9, 10, 11}},
        {{0, 0, 0, 0, 1, 1, 1, 0, 1, 1, 1, 1}, {0, 1, 2, 3, 0, 1, 7, 7, 0, 1, 7, 7}},
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const SCase& c : cases) {
        std::uint32_t subs[12] = {};
        CNormFile::SetupBPSubs(c.map, subs, 4, 3);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(subs[i], c.subs[i]) << "pixel " << i;
    }
}

TEST(CalFiles, CalibrationFitsItsPoints) {
    const CRCalFile cal = SampleCal();
    ASSERT_EQ(cal.pageCount(), 2u);
    for (unsigned p = 0; p < 2; ++p) {
        const auto page = cal.page(p);
        ASSERT_EQ(page->coeffs.size(), 2u);
        EXPECT_NEAR(page->coeffs[0], 0.001, 1e-9);
        EXPECT_NEAR(page->coeffs[1], 2e-7 * (p + 1), 1e-12);
        EXPECT_NEAR(page->coeffR2, 1.0, 1e-9);
        for (unsigned k = 0; k < page->pointCount(); ++k) {
            const auto pt = page->point(k);
            EXPECT_NEAR(page->RadianceToTemperature(page->CountsToRadiance(pt->counts)), pt->temperature,
                        1e-3);
            EXPECT_NEAR(page->RadianceToCounts(page->CountsToRadiance(pt->counts)), pt->counts, 1e-3);
        }
        double lo = 0, hi = 0;
        ASSERT_TRUE(cal.GetRange(p, lo, hi));
        EXPECT_EQ(lo, 273.15);
        EXPECT_EQ(hi, 373.15);
        EXPECT_GT(page->lookupRadiance.size(), 100u);
    }
    double f = 0;
    EXPECT_TRUE(cal.GetTPFact(0, f));
    EXPECT_FALSE(cal.GetTPFact(1, f));
    EXPECT_EQ(CRCalFile::GetNumCoeffsForOrder(3), 4u);
    EXPECT_EQ(CRCalFile::GetNumCoeffsForOrder(-2), 2u);
    // A reflection adds the surroundings' share to the target's radiance.
    const double plain = cal.CalcRadiance(300.0, 0.8);
    EXPECT_NEAR(cal.CalcRadianceEx(300.0, 0.8, CRCalFile::ReflCalculate, 290.0, 1.0, 0.0),
                plain + cal.CalcRadiance(290.0, 0.2), 1e-12);
    EXPECT_NEAR(cal.CalcRadianceEx(300.0, 0.8, CRCalFile::ReflConstant, 0.0, 0.0, 0.002), plain + 0.002,
                1e-12);
}

TEST(CalFiles, CalibrationNativeRoundTripAndDamage) {
    const CRCalFile cal = SampleCal();
    CTempDir dir;
    ASSERT_TRUE(cal.Save(fileSystem(), dir.file("c.rcal"), 0));
    EXPECT_TRUE(CRCalFile::IsRCalFile(fileSystem(), dir.file("c.rcal")));
    CRCalFile back;
    ASSERT_TRUE(back.Load(fileSystem(), dir.file("c.rcal"), 0));
    EXPECT_TRUE(back == cal);
    ASSERT_EQ(back.page(1)->point(2)->page(), back.page(1).get());
    // Copies are deep: editing one leaves the other.
    CRCalFile copy = back;
    copy.page(0)->point(0)->counts += 1.0;
    EXPECT_TRUE(back == cal);
    EXPECT_FALSE(copy == cal);
    const auto bytes = Bytes([&](TSharedPtr<IFile> f) { return cal.Save(f, 0); });
    CRCalFile sink;
    ExpectDamageRefused(
        bytes, [&](TSharedPtr<IFile> f) { return sink.Load(f, 0); }, "calibration");
}

TEST(CalFiles, CalibrationExchangeFormAndPages) {
    const CRCalFile cal = SampleCal();
    CTempDir dir;
    ASSERT_TRUE(cal.Export(fileSystem(), dir.file("cal.cal"), false));
    EXPECT_TRUE(fileSystem()->FileExists(dir.file("cal.inc")));
    EXPECT_TRUE(CSAFFile::IsSAFFile(fileSystem(), dir.file("cal.cal")));
    EXPECT_FALSE(CRCalFile::IsRCalFile(fileSystem(), dir.file("cal.cal")));
    CRCalFile back;
    ASSERT_TRUE(back.Import(fileSystem(), dir.file("cal.cal")));
    ASSERT_EQ(back.pageCount(), 2u);
    double h = 0, v = 0;
    EXPECT_TRUE(back.GetFOV(h, v));
    EXPECT_EQ(h, 680.0);
    EXPECT_TRUE(back.slantRangeValid);
    for (unsigned p = 0; p < 2; ++p) {
        ASSERT_EQ(back.page(p)->pointCount(), 4u);
        EXPECT_EQ(back.page(p)->coeffs[1], cal.page(p)->coeffs[1]);
        EXPECT_EQ(back.page(p)->point(3)->counts, cal.page(p)->point(3)->counts);
        ASSERT_EQ(back.page(p)->tags.size(), 1u);
        EXPECT_STREQ(back.page(p)->tags[0].name.c_str(), "LENS");
    }
    ASSERT_EQ(back.tags.size(), 1u);
    EXPECT_STREQ(back.tags[0].value.c_str(), "lab 3");
    // An include file brings its calibration along.
    CRCalFile viaInclude;
    ASSERT_TRUE(viaInclude.Import(fileSystem(), dir.file("cal.inc")));
    EXPECT_EQ(viaInclude.pageCount(), 2u);

    // One page out and into another calibration.
    CRCalFile one, other;
    ASSERT_TRUE(cal.Extract(one, 1));
    ASSERT_EQ(one.pageCount(), 1u);
    EXPECT_EQ(one.page(0)->coeffs[1], cal.page(1)->coeffs[1]);
    EXPECT_FALSE(cal.Extract(one, 2));
    ASSERT_TRUE(other.ImportPreset(cal, 1, 3));
    ASSERT_EQ(other.pageCount(), 4u);
    EXPECT_EQ(other.page(3)->index(), 3);
    EXPECT_NEAR(other.page(3)->coeffs[1], cal.page(1)->coeffs[1], 1e-15);

    // Damaged exchange files.
    WriteWholeFile(dir.file("bad1.cal"), "SAF 1\nNPAGES=9\n");
    WriteWholeFile(dir.file("bad2.cal"), "SAF 1\nNPAGES=1\nPT0_0=300,1,5000\n");
    WriteWholeFile(dir.file("bad3.cal"), "not a tag file\n");
    WriteWholeFile(dir.file("bad4.cal"), "SAF 1\nBANDLO=9\nBANDHI=8\n");
    for (const char* name : {"bad1.cal", "bad2.cal", "bad3.cal", "bad4.cal"})
        EXPECT_FALSE(back.Import(fileSystem(), dir.file(name))) << name;
    EXPECT_EQ(back.pageCount(), 2u);
}

TEST(CalFiles, ResponseFilesAreChecked) {
    CTempDir dir;
    struct SCase {
        const char* text;
        std::int32_t status;
    };
    const SCase cases[] = {
        {"# band\n8.0 0.5\n9.0 1.0\n10.0 0.5\n", CRCalFile::Okay},
        {"8.0 0.5\n", CRCalFile::NotEnoughValues},
        {"8.0 -0.5\n9.0 1.0\n", CRCalFile::HasNegativeValues},
        {"8.0 0.5\n9.0 1.5\n", CRCalFile::HasValuesGreaterThanOne},
        {"8.0 0.5\n8.0 0.6\n", CRCalFile::HasDuplicateWavelengths},
        {"8.0 abc\n9.0 1.0\n", CRCalFile::ReadFailed},
    };
    int i = 0;
    for (const SCase& c : cases) {
        const CString path = dir.file(std::string("r").append(std::to_string(i++)).append(".txt").c_str());
        WriteWholeFile(path, c.text);
        CRCalFile cal;
        EXPECT_EQ(cal.SetSpectralResponseFile(path), c.status) << c.text;
    }
    CRCalFile cal;
    EXPECT_EQ(cal.SetSpectralResponseFile(dir.file("none.txt")), CRCalFile::NotFound);
}

TEST(CalFiles, CalPackRoundTripAndDamage) {
    CCalPack pack;
    *pack.cal(true) = SampleCal();
    *pack.nuc(0, true) = SampleNuc(0);
    *pack.nuc(5, true) = SampleNuc(5);
    EXPECT_EQ(pack.nuc(8, true), nullptr);
    CTempDir dir;
    ASSERT_TRUE(pack.Save(fileSystem(), dir.file("p.zip")));
    EXPECT_TRUE(CCalPack::IsCalPack(fileSystem(), dir.file("p.zip")));
    CCalPack back;
    ASSERT_TRUE(back.Load(fileSystem(), dir.file("p.zip")));
    EXPECT_TRUE(back == pack);
    EXPECT_NE(back.cal(false), nullptr);
    EXPECT_EQ(back.nuc(1, false), nullptr);
    ASSERT_NE(back.nuc(5, false), nullptr);
    EXPECT_EQ(back.nuc(5, false)->preset, 5);
    // A pack of NUCs alone.
    CCalPack nucs;
    *nucs.nuc(2, true) = SampleNuc(2);
    ASSERT_TRUE(nucs.Save(fileSystem(), dir.file("n.zip")));
    ASSERT_TRUE(back.Load(fileSystem(), dir.file("n.zip")));
    EXPECT_EQ(back.cal(false), nullptr);
    EXPECT_TRUE(back == nucs);

    EXPECT_FALSE(CCalPack::IsCalPack(fileSystem(), dir.file("none.zip")));
    const auto bytes = Bytes([&](TSharedPtr<IFile> f) { return pack.Save(f); });
    CCalPack sink;
    ExpectDamageRefused(
        bytes, [&](TSharedPtr<IFile> f) { return sink.Load(f); }, "calibration pack");
}

TEST(CalFiles, SafFileRoundTripAndDamage) {
    CSAFFile saf;
    ASSERT_TRUE(saf.AddTag("IHFOV", "680"));
    ASSERT_TRUE(saf.AddTag("NOTE", "two lines\nwith a \\ and = sign"));
    EXPECT_FALSE(saf.AddTag("A=B", "x"));
    EXPECT_FALSE(saf.AddTag("", "x"));
    CTempDir dir;
    ASSERT_TRUE(saf.Save(fileSystem(), dir.file("t.saf"), true));
    EXPECT_FALSE(saf.Save(fileSystem(), dir.file("t.saf"), false));
    CSAFFile back;
    ASSERT_TRUE(back.Load(fileSystem(), dir.file("t.saf")));
    EXPECT_TRUE(back == saf);
    for (const char* text : {"", "SAF 2\nA=1\n", "SAF 1\nnovalue\n", "SAF 1\n=1\n", "SAF 1\nA=bad\\escape\n",
                             "SAF 1\nA=ends in \\"}) {
        WriteWholeFile(dir.file("bad.saf"), text);
        EXPECT_FALSE(back.Load(fileSystem(), dir.file("bad.saf"))) << text;
    }
    EXPECT_TRUE(back == saf);
}

TEST(CalFiles, TagDefinitionsFindConcreteNames) {
    const CTagFile& tags = GetTagFile();
    struct SCase {
        const char* name;
        const char* definition; // null: no definition
        std::vector<int> vars;
    };
    const SCase cases[] = {
        {"IHFOV", "IHFOV", {}},
        {"ihfov", "IHFOV", {}},
        {"TPFACT_3", "TPFACT", {}},
        {"COEF2_1", "COEF%Index%", {2}},
        {"TEMP_12", "TEMP_%Sub-Frame%", {12}},
        {"TEMP_4_1", "TEMP_%Sub-Frame%", {4}},
        {"TEMP_", nullptr, {}},
        {"UNKNOWN", nullptr, {}},
        {"IHFOV_12", nullptr, {}},
    };
    for (const SCase& c : cases) {
        int index = -1;
        const bool found = tags.FindTag(c.name, index);
        ASSERT_EQ(found, c.definition != nullptr) << c.name;
        if (!found)
            continue;
        EXPECT_STREQ(tags.GetTagEntry(index).GetName().c_str(), c.definition) << c.name;
        TArray<int> vars;
        ASSERT_TRUE(tags.GetVars(c.name, index, vars));
        ASSERT_EQ(vars.size(), c.vars.size()) << c.name;
        for (std::size_t i = 0; i < vars.size(); ++i)
            EXPECT_EQ(vars[i], c.vars[i]);
    }
    CTempDir dir;
    ASSERT_TRUE(tags.Save(fileSystem(), dir.file("tags.saf")));
    CTagFile back;
    ASSERT_TRUE(back.Load(fileSystem(), dir.file("tags.saf")));
    EXPECT_TRUE(back == tags);
    WriteWholeFile(dir.file("bad.saf"), "SAF 1\nTAG=X\nDESC=d\nUNITS=1\n");
    EXPECT_FALSE(back.Load(fileSystem(), dir.file("bad.saf")));
    WriteWholeFile(dir.file("bad2.saf"), "SAF 1\nTAG=X\nDESC=d\nUNITS=one\nTYPE=1\nTEXTMODE=0\n");
    EXPECT_FALSE(back.Load(fileSystem(), dir.file("bad2.saf")));
    EXPECT_TRUE(back == tags);
}

TEST(CalFiles, PageBackgroundAndOverrideCallsCheckTheirArguments) {
    CRCalFile cal = SampleCal();
    TSharedPtr<ITypedBuffer> frame = AllocTypedBuffer(UInt16, 6);
    ASSERT_TRUE(frame);
    for (std::uint32_t i = 0; i < 6; ++i)
        SetSampleFromDouble(frame->typedData(), i, 10.0 * i);
    struct SCase {
        const char* name;
        std::function<bool(CRCalFile&)> call;
        bool answer;
    };
    const SCase cases[] = {
        {"type of a missing page", [](CRCalFile& c) { return c.SetBackgroundType(2, 2); }, false},
        {"type 0", [](CRCalFile& c) { return c.SetBackgroundType(0, 0); }, false},
        {"type 4", [](CRCalFile& c) { return c.SetBackgroundType(0, 4); }, false},
        {"value of a missing page", [](CRCalFile& c) { return c.SetBackgroundValue(2, 1.0); }, false},
        {"frame of another size", [&](CRCalFile& c) { return c.AddBackgroundFile(0, 2, 2, frame); }, false},
        {"empty frame", [](CRCalFile& c) { return c.AddBackgroundFile(0, 0, 0, {}); }, false},
        {"frame of a missing page", [&](CRCalFile& c) { return c.AddBackgroundFile(2, 3, 2, frame); }, false},
        {"override of a missing page",
         [](CRCalFile& c) { return c.SetOverrideCoefficients(2, 1, TArray<double>(), true); }, false},
        {"frame", [&](CRCalFile& c) { return c.AddBackgroundFile(1, 3, 2, frame); }, true},
    };
    for (const SCase& c : cases) {
        CRCalFile edited = cal;
        EXPECT_EQ(c.call(edited), c.answer) << c.name;
        EXPECT_EQ(edited == cal, !c.answer) << c.name;
    }
    // A stored frame and an override never chosen (order 0) load back as they were.
    ASSERT_TRUE(cal.AddBackgroundFile(1, 3, 2, frame));
    EXPECT_EQ(std::vector<float>(cal.page(1)->backgroundFile.begin(), cal.page(1)->backgroundFile.end()),
              (std::vector<float>{0, 10, 20, 30, 40, 50}));
    EXPECT_EQ(cal.page(0)->overrideOrder, 0);
    CTempDir dir;
    ASSERT_TRUE(cal.Save(fileSystem(), dir.file("b.rcal"), 0));
    CRCalFile back;
    ASSERT_TRUE(back.Load(fileSystem(), dir.file("b.rcal"), 0));
    EXPECT_TRUE(back == cal);
}

TEST(CalFiles, PageFitsForOtherOrdersLeaveThePage) {
    CRCalFile cal = SampleCal();
    const TSharedPtr<CRCalFile::SCalPage> page = cal.page(0);
    const CRCalFile before = cal;
    // The sample's counts are a straight line of radiance: every order finds that line.
    TArray<double> k, reverse;
    double r2 = 0.0;
    ASSERT_TRUE(page->CalcCoeffsForOrder(2, k, r2));
    ASSERT_EQ(k.size(), 3u);
    EXPECT_NEAR(k[0], page->coeffs[0], 1e-9 * std::fabs(page->coeffs[0]));
    EXPECT_NEAR(k[1], page->coeffs[1], 1e-6 * std::fabs(page->coeffs[1]));
    EXPECT_NEAR(r2, 1.0, 1e-12);
    EXPECT_TRUE(cal == before);
    ASSERT_TRUE(page->GetReverseCoefficients(reverse));
    for (unsigned i = 0; i < page->pointCount(); ++i)
        EXPECT_NEAR(PolyValue(page->point(i)->radiance, reverse), page->point(i)->counts, 1e-6);
    // Refusals leave the outputs.
    k = TArray<double>();
    r2 = -1.0;
    EXPECT_FALSE(page->CalcCoeffsForOrder(4, k, r2)); // five terms from four points
    EXPECT_FALSE(page->CalcCoeffsForOrder(0, k, r2));
    EXPECT_FALSE(page->CalcTempCoeffsForOrder(7, k, r2));
    EXPECT_EQ(k.size(), 0u);
    EXPECT_EQ(r2, -1.0);
    EXPECT_FALSE(page->setPolyOrder(5));
    EXPECT_FALSE(page->setTempPolyOrder(0));
    EXPECT_TRUE(cal == before);
}
