// Source templates: the keys of one source taken out of a zone and loaded
// under a source of another zone.
// Also tests TemplateFiles.
#include "KeypadFixture.h"

#include "support/PeakMemory.h"
#include "model/CJyButton.h"
#include "support/SparseFiles.h"

#include <filesystem>
#include <fstream>

namespace {

// Exports the keys of one source to a template file and imports them under another source, in the
// same project or a fresh one. The current zone and its current source decide what is exported and
// where an import lands, so each test sets both first. Hand-made files cover the oldest format,
// damaged input, overfull keys and oversized files. A refused file must leave the stored bytes of
// the document as they were, which the tests check by comparing Store() before and after.
const Bytes kTag = Cat({Hex("10"), Str("JyP-EXPORTSOURCE")});

void WriteAll(const std::string& path, const Bytes& b)
{
    // Binary mode keeps the bytes as they are, and the unnamed stream closes at once, so the file
    // can be read on the next line.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

class SourceTemplate : public KeypadFixture {
protected:
    // Zone 3: source 2 on key 4, source 0 on key 6; zone 1: source 5 on key 1,
    // source 1 on key 4, a pad without key 12.
    std::unique_ptr<CJyPDoc> Project()
    {
        auto doc = New();
        CJyPZone& z3 = PadZone(*doc, 3);
        z3.SetSourceKey(2, 4);
        z3.SetSourceKey(0, 6);
        CJyPZone& z1 = PadZone(*doc, 1);
        z1.GetJyPad()->RemoveKey(12);
        z1.SetSourceKey(5, 1);
        z1.SetSourceKey(1, 4);
        // The records must be in place before the lines below, which use the result of Find
        // without a null check.
        doc->RemoveOrphanButtons();
        doc->m_buttonBag.Find(3, 2, 0, 4)->m_macro.Add(Delay(40));    // the source key
        doc->m_buttonBag.Find(3, 2, 0, 1)->m_macro.Add(Delay(11));    // key 1: zone 1's source key number
        doc->m_buttonBag.Find(3, 2, 0, 2)->m_macro.Add(Delay(22));
        doc->m_buttonBag.Find(3, 2, 0, 12)->m_macro.Add(Delay(12));   // not on zone 1's pad
        doc->m_buttonBag.Find(1, 5, 0, 7)->m_macro.Add(Delay(77));    // emptied by the import
        return doc;
    }
    // Needs an existing record, since the result of Find is not checked; tests for a missing key
    // call Find themselves.
    static const CMacro& Macro(CJyPDoc& doc, int zone, int source, int key)
    {
        return doc.m_buttonBag.Find(zone, source, 0, key)->m_macro;
    }
    // Looks at the first command alone and gives -1 for an empty macro. The cast is unchecked, so
    // that command must be a delay.
    static int DelayOf(const CMacro& m) { return m.IsEmpty() ? -1 : static_cast<CJyCmd42*>(m.GetAt(0))->GetDelay(); }
};

TEST_F(SourceTemplate, ExportOfOneZoneImportIntoAnother)
{
    auto doc = Project();
    const std::string path = profile.dir.File("src.tem");
    doc->SetCurrentZone(3);
    doc->FindZone(3)->SetCurrentSource(2);
    ASSERT_TRUE(doc->ExportSourceTemplate(path));
    const Bytes file = ReadWholeFile(path);
    // Fatal, because the next lines read the first 23 bytes.
    ASSERT_GT(file.size(), 22u);
    // The header is 22 bytes: a length byte and 16 characters of tag, the version byte 2, and the
    // source number 2 in four bytes, low byte first.
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 22), Cat({kTag, Hex("02 02000000")}));
    EXPECT_EQ(file[22], 5);   // the zone's own version byte follows

    doc->SetCurrentZone(1);
    doc->FindZone(1)->SetCurrentSource(5);
    ASSERT_TRUE(doc->ImportSourceTemplate(path));
    // The template's source key is 4 and ours is 1. Its commands (40) therefore win over those of
    // the template's own key 1 (11), which have no place here.
    EXPECT_EQ(DelayOf(Macro(*doc, 1, 5, 1)), 40);   // the template's source key lands on ours
    EXPECT_EQ(DelayOf(Macro(*doc, 1, 5, 2)), 22);
    // Held 77 before. The template's key 7 is empty, and an import replaces keys instead of
    // merging them.
    EXPECT_EQ(DelayOf(Macro(*doc, 1, 5, 7)), -1);
    EXPECT_EQ(doc->m_buttonBag.Find(1, 5, 0, 12), nullptr);
    EXPECT_EQ(doc->m_buttonBag.Find(1, 5, 0, 4), nullptr);   // source 1's key
    EXPECT_EQ(DelayOf(Macro(*doc, 3, 2, 4)), 40);            // the exported zone is as it was
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(SourceTemplate, OldestTemplatesCarryASourceBank)
{
    auto doc = Project();
    // Writes one button through its own Serialize, giving the bytes a template holds for it.
    auto button = [](int key, uint8_t delay) {
        CJyButton b;
        b.m_nKeyNumber = key;
        b.m_macro.Add(Delay(delay));
        return StoreToBytes([&](CArchive& ar) { b.Serialize(ar); });
    };
    Bytes values;
    for (int i = 0; i < 48; ++i) values = Cat({values, Hex("FFFFFFFF")});
    const std::string path = profile.dir.File("v1.tem");
    CJyButton rs;
    rs.m_nKeyNumber = 6;
    auto data = std::make_unique<CJyCmd47>();
    data->m_nTargetAddress = 7;
    data->m_nSubAddress = 3;
    rs.m_macro.Add(std::move(data));
    const Bytes rsBytes = StoreToBytes([&](CArchive& ar) { rs.Serialize(ar); });
    // FFFF, schema 1 and name length 10 form MFC's tag for a class met for the first time. The 9
    // is the source key and the 3 counts the buttons that follow; the 48 values come last.
    WriteAll(path, Cat({kTag, Hex("01 FFFF 0100 0A00"), Str("CJyPSource"), Hex("02 00 09000000 03000000"),
                        button(9, 90), button(3, 33), rsBytes, values}));
    doc->SetCurrentZone(1);
    doc->FindZone(1)->SetCurrentSource(5);
    ASSERT_TRUE(doc->ImportSourceTemplate(path));
    // Key 9 was the source key in the file, so its delay lands on key 1, the source key here.
    EXPECT_EQ(DelayOf(Macro(*doc, 1, 5, 1)), 90);
    EXPECT_EQ(DelayOf(Macro(*doc, 1, 5, 3)), 33);
    EXPECT_EQ(DelayOf(Macro(*doc, 1, 5, 7)), -1);
    // RS-232 data is addressed to this controller, as when placed by hand.
    ASSERT_EQ(Macro(*doc, 1, 5, 6).GetSize(), 1);
    EXPECT_EQ(Macro(*doc, 1, 5, 6).GetAt(0)->m_nTargetAddress, 2);
    EXPECT_EQ(Macro(*doc, 1, 5, 6).GetAt(0)->m_nSubAddress, 0);
}

TEST_F(SourceTemplate, RefusedFilesLeaveTheDocumentAsItWas)
{
    auto doc = Project();
    doc->SetCurrentZone(3);
    doc->FindZone(3)->SetCurrentSource(2);
    const std::string good = profile.dir.File("good.tem");
    ASSERT_TRUE(doc->ExportSourceTemplate(good));
    const Bytes file = ReadWholeFile(good);
    const Bytes before = Store(*doc);
    // Most cases alter one part of a good file. The header is cut at byte 22 to swap the source
    // number and at byte 18 to swap the version; slot 8 is the first past the valid 0 to 7.
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"icon layout", Cat({Hex("14"), Str("JyP-EXPORTICONLAYOUT"), Hex("02"), Bytes(64 * 4, 0xFF)})},
        {"source slot 8", Cat({kTag, Hex("02 08000000"), Bytes(file.begin() + 22, file.end())})},
        {"unknown version", Cat({kTag, Hex("03"), Bytes(file.begin() + 18, file.end())})},
        {"truncated", Bytes(file.begin(), file.end() - 5)},
        {"version 1 with another class", Cat({kTag, Hex("01 FFFF 0100 0800"), Str("CJyPZone")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = profile.dir.File("bad.tem");
        WriteAll(path, c.bytes);
        // Cleared for each file, so that the count below means exactly one message per refusal.
        services.messages.shown.clear();
        EXPECT_FALSE(doc->ImportSourceTemplate(path));
        EXPECT_EQ(services.messages.shown.size(), 1u);
        EXPECT_EQ(Store(*doc), before);
    }

    // No at the question changes nothing either.
    services.files.choices.push_back(good);
    services.messages.answers.push_back(IDNO);
    const bool modified = doc->IsModified();
    // The current source is not part of the stored bytes, so this change does not disturb the
    // comparison with the earlier copy.
    doc->FindZone(3)->SetCurrentSource(0);
    doc->OnImportSourceTemplate();
    EXPECT_EQ(Store(*doc), before);
    EXPECT_EQ(doc->IsModified(), modified);
}

// A template key over the 64 commands a key holds is refused by its number,
// and the import changes nothing; 64 are taken.
TEST_F(SourceTemplate, AKeyOverSixtyFourCommandsRefusesTheTemplate)
{
    // The last allowed count and the first refused one.
    for (int count : {64, 65}) {
        SCOPED_TRACE(count);
        auto from = Project();
        CMacro& full = from->m_buttonBag.Find(3, 2, 0, 2)->m_macro;
        while (full.GetSize() < count) full.Add(Delay(5));
        from->SetCurrentZone(3);
        from->FindZone(3)->SetCurrentSource(2);
        const std::string path = profile.dir.File("full.tem");
        ASSERT_TRUE(from->ExportSourceTemplate(path));

        // A second project receives the import, so the overfull key exists in the file and not in
        // the target.
        auto doc = Project();
        doc->SetCurrentZone(1);
        doc->FindZone(1)->SetCurrentSource(5);
        doc->SetModifiedFlag(false);
        const Bytes before = Store(*doc);
        services.messages.shown.clear();
        services.files.choices.push_back(path);
        services.messages.answers.push_back(IDYES);
        doc->OnImportSourceTemplate();
        if (count == 64) {
            EXPECT_EQ(Macro(*doc, 1, 5, 2).GetSize(), 64);
            EXPECT_EQ(DelayOf(Macro(*doc, 1, 5, 1)), 40);
            continue;
        }
        ASSERT_EQ(services.messages.shown.size(), 2u);   // the question, then the refusal
        // The message uses the key's index, 2, not the number raised by one that the report
        // prints.
        EXPECT_EQ(services.messages.shown[1].text,
                  "Unexpected file format (Button 2 holds 65 commands, more than the 64 a key may hold) while "
                  "reading " + path + ".");
        EXPECT_EQ(Store(*doc), before);
        EXPECT_FALSE(doc->IsModified());
    }
}

TEST_F(SourceTemplate, TemplatesPastTheProjectBoundAreRefusedBeforeReading)
{
    auto doc = Project();
    doc->SetCurrentZone(3);
    doc->FindZone(3)->SetCurrentSource(2);
    const std::string good = profile.dir.File("good.tem");
    ASSERT_TRUE(doc->ExportSourceTemplate(good));
    const Bytes source = ReadWholeFile(good);
    const Bytes layout = Cat({Hex("14"), Str("JyP-EXPORTICONLAYOUT"), Hex("02"), Bytes(64 * 4, 0xFF)});
    const Bytes before = Store(*doc);
    const std::string path = profile.dir.File("big.tem");
    // One byte over 8 MiB tests the bound itself; 200 MiB would make reading the whole file
    // obvious in the memory figure.
    for (uint64_t size : {(uint64_t(8) << 20) + 1, uint64_t(200) << 20}) {
        for (bool icons : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + (icons ? " icon layout" : " source template"));
            // The file begins with valid content, so its size is the reason for the refusal.
            WriteAll(path, icons ? layout : source);
            // Extends the file without writing the added bytes, which keeps the 200 MiB case
            // quick.
            ResizeSparse(path, size);
            services.messages.shown.clear();
            bool ok = true;
            const size_t grown = PeakGrowth([&] {
                ok = icons ? doc->ImportIconLayout(doc->FindZone(3), path) : doc->ImportSourceTemplate(path);
            });
            EXPECT_FALSE(ok);
            // Half the size of the smaller file, so loading either one whole would fail here.
            EXPECT_LT(grown, size_t(4) << 20);
            ASSERT_EQ(services.messages.shown.size(), 1u);
            EXPECT_NE(services.messages.Last().find(path), std::string::npos) << services.messages.Last();
            EXPECT_EQ(Store(*doc), before);
        }
    }
    std::filesystem::remove(path);
}

} // namespace
