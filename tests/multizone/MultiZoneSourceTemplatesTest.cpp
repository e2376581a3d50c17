// Also tests BankReplacement.
// Source templates: the file layout, the import into another zone and source
// with its remapping and placement rules (a refused key keeps its commands),
// damaged files, and the mute relay inserts.
#include "MultiZoneFixture.h"
#include "model/CJyPSource.h"
#include "multizone/CQRV64Doc.h"
#include "support/PeakMemory.h"
#include "platform/archive/CMemFile.h"
#include "support/SparseFiles.h"

#include <filesystem>
#include <fstream>

namespace {

// Exports one source of a zone to a template file, imports it into another zone and source, and
// checks which commands arrive, key by key and tier by tier. Most tests export zone index 0,
// source index 1 and import into zone index 2, source index 3, often after putting a delay on a
// target key to see whether it is replaced, emptied or kept. File choices and answers to questions
// are queued in the fake services before a menu command runs, and the messages shown are read back
// afterwards.
class SourceTemplates : public MultiZoneFixture {
protected:
    // Zone 1 plays source 2 (key 5); zone 3 source 4 (key 9). Both have a
    // Jy-Pad with keys 5, 7 and 9.
    std::unique_ptr<CQRV66Doc> Project()
    {
        auto doc = New("QRV-66 Project");
        // Indices from 0: these are zones 1 and 3. Both pads get the same keys, so a key of the
        // template has its counterpart in the target zone.
        for (int id : {0, 2}) {
            auto pad = std::make_unique<CJyPad>();
            for (int k : {5, 7, 9}) pad->AddKey(k);
            doc->FindZone(id)->SetJyPad(std::move(pad));
        }
        doc->FindZone(0)->SetSourceKey(1, 5);
        doc->FindZone(2)->SetSourceKey(3, 9);
        // The exported source gets three macros: key 7 in tier 0 with a routing command that names
        // this very zone and source, key 7 in tier 1, and the select key 0x31, which is 0x30 plus
        // source index 1. At source index 3 the select key is 0x33.
        doc->m_buttonBag.FindOrAdd(0, 1, 0, 7)->m_macro.Add(AudioSource(0, 1));
        doc->m_buttonBag.FindOrAdd(0, 1, 1, 7)->m_macro.Add(Delay(3));
        doc->m_buttonBag.FindOrAdd(0, 1, 0, 0x31)->m_macro.Add(Delay(5));
        doc->RemoveOrphanButtons();
        return doc;
    }
    std::string Export(CQRV66Doc& doc)
    {
        const std::string path = profile.dir.File("bank.tem");
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(doc.ExportSourceTemplate(path, 0, 1));
        return path;
    }
    static Bytes Read(const std::string& path) { return ReadWholeFile(path); }
    void Write(const std::string& path, const Bytes& b)
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before an import opens the file.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    // Gives -1 when the key has no record and 0 when it has one without commands, so a test can
    // tell an emptied key from a missing one.
    static int Macro(CQRV66Doc& doc, int zone, int source, int tier, int key)
    {
        CButtonData* r = doc.m_buttonBag.Find(zone, source, tier, key);
        return r ? r->m_macro.GetSize() : -1;
    }
};

TEST_F(SourceTemplates, ExportWritesTheTaggedVersion2Layout)
{
    auto doc = Project();
    const Bytes file = Read(Export(*doc));
    // The length byte 0x10 counts the 16 characters of the tag, the version 2 follows at offset
    // 17, and the source index 1 at offset 18 as four bytes, lowest first. That is 1 + 16 + 1 + 4
    // = 22 bytes, which is where the zone begins.
    const Bytes head{0x10, 'J', 'y', 'P', '-', 'E', 'X', 'P', 'O', 'R', 'T', 'S', 'O', 'U', 'R', 'C', 'E',
                     0x02, 0x01, 0x00, 0x00, 0x00};
    ASSERT_GT(file.size(), head.size());
    EXPECT_EQ(Bytes(file.begin(), file.begin() + long(head.size())), head);
    // Then the zone as it stores itself, beginning with its version byte.
    const Bytes zone = StoreToBytes([&](CArchive& ar) { doc->FindZone(0)->Serialize(ar); });
    EXPECT_EQ(Bytes(file.begin() + 22, file.begin() + 22 + long(zone.size())), zone);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(SourceTemplates, ImportRemapsIntoAnotherZoneAndSource)
{
    auto doc = Project();
    const std::string path = Export(*doc);
    doc->m_buttonBag.FindOrAdd(2, 3, 2, 5)->m_macro.Add(Delay(9));   // emptied by the import
    doc->m_buttonBag.FindOrAdd(2, 3, kEventTier, 7)->m_macro.Add(Delay(1));
    ASSERT_TRUE(doc->ImportSourceTemplate(path, 2, 3));
    CButtonData* k = doc->m_buttonBag.Find(2, 3, 0, 7);
    ASSERT_NE(k, nullptr);
    ASSERT_EQ(k->m_macro.GetSize(), 1);
    auto* v = dynamic_cast<CJyCmd56*>(k->m_macro.GetAt(0));
    ASSERT_NE(v, nullptr);
    // The command moves with its key: it named zone 0 and source 1 when exported, and now names
    // the zone and source it was imported into.
    EXPECT_EQ(v->m_nZone, 2);
    EXPECT_EQ(v->m_nSource, 3);
    EXPECT_EQ(Macro(*doc, 2, 3, 1, 7), 1);       // each tier into its own
    EXPECT_EQ(Macro(*doc, 2, 3, 0, 0x33), 1);    // the source key's macro on the select key
    // Tier 2 of the template has nothing for key 5, so the delay put there is gone, but the record
    // itself remains: 0, not -1.
    EXPECT_EQ(Macro(*doc, 2, 3, 2, 5), 0);
    EXPECT_TRUE(doc->IsModified());
}

// Every copy is the good export spoiled in one way, apart from the empty file. A delay on a key
// that the template would fill shows whether anything was imported before the damage was found.
TEST_F(SourceTemplates, DamagedFilesChangeNothing)
{
    auto doc = Project();
    const Bytes good = Read(Export(*doc));
    doc->m_buttonBag.FindOrAdd(2, 3, 0, 7)->m_macro.Add(Delay(9));
    doc->SetModifiedFlag(false);
    Bytes wrongTag = good;
    const std::string icon = "JyP-EXPORTICONL";   // same length, another tag
    // The copy starts behind the length byte and covers 15 characters. The last E of the old tag
    // stays, so the file reads JyP-EXPORTICONLE and the length byte 16 still fits.
    std::copy(icon.begin(), icon.end(), wrongTag.begin() + 1);
    Bytes version3 = good;
    version3[17] = 3;
    Bytes badSource = good;
    // Offset 18 is the lowest byte of the source index, so the file now claims source 24, which
    // the import must refuse.
    badSource[18] = 24;
    // The header is intact here and the data ends three bytes early, so the failure comes only
    // after reading has begun.
    const Bytes truncated(good.begin(), good.end() - 3);
    for (const Bytes& b : {wrongTag, version3, badSource, truncated, Bytes{}}) {
        const std::string path = profile.dir.File("bad.tem");
        Write(path, b);
        services.messages.shown.clear();
        EXPECT_FALSE(doc->ImportSourceTemplate(path, 2, 3)) << b.size();
        EXPECT_EQ(services.messages.shown.size(), 1u);
        EXPECT_EQ(Macro(*doc, 2, 3, 0, 7), 1);
        EXPECT_FALSE(doc->IsModified());
    }
    EXPECT_FALSE(doc->ImportSourceTemplate(profile.dir.File("missing.tem"), 2, 3));
}

// A version 1 file holds a source object with its buttons instead of a zone, so it is built by
// hand here. Key 5 is the bank's source key, key 7 carries a routing command for zone 1 and key 11
// a mute relay command.
TEST_F(SourceTemplates, Version1BanksArriveAsTheyAreButNeverControlAnotherZone)
{
    auto doc = Project();
    CJyPSource bank;
    bank.m_nKey = 5;
    for (int key : {5, 7, 11}) {
        auto b = std::make_unique<CJyButton>();
        b->m_nKeyNumber = key;
        if (key == 11) b->m_macro.Add(MuteRelay(2));
        else if (key == 7) b->m_macro.Add(Wrapped(Named(AudioSource(0, 1), "Zone 1 Audio 2"), 8, 1, "SrcPwr"));
        else b->m_macro.Add(Delay());
        bank.m_buttons.push_back(std::move(b));
    }
    const Bytes file = StoreToBytes([&](CArchive& ar) {
        ar << std::string("JyP-EXPORTSOURCE") << uint8_t(1);
        ar.WriteObject(&bank);
        for (int i = 0; i < 48; ++i) ar << uint32_t(0);
    });
    const std::string path = profile.dir.File("old.tem");
    Write(path, file);
    // The pads of the project have only keys 5, 7 and 9, so key 11 is added before it is made the
    // mute key.
    doc->FindZone(2)->GetJyPad()->AddKey(11);
    doc->FindZone(2)->SetMuteKey(keypadTypeJyPad, 11);
    doc->m_buttonBag.FindOrAdd(2, 3, 0, 7)->m_macro.Add(Delay(6));
    services.messages.shown.clear();
    ASSERT_TRUE(doc->ImportSourceTemplate(path, 2, 3));
    EXPECT_EQ(Macro(*doc, 2, 3, 0, 0x33), 1);   // from the bank's source key
    EXPECT_EQ(Macro(*doc, 2, 3, 0, 11), 1);     // an old template's commands skip the placement rules
    // Zone 1's routing on a key of zone 3 is refused; the key keeps what it had.
    ASSERT_EQ(Macro(*doc, 2, 3, 0, 7), 1);
    // A count of 1 would also fit a replaced macro. The opcode settles it: 0x42 is the delay put
    // there before the import, not the routing command.
    EXPECT_EQ(doc->m_buttonBag.Find(2, 3, 0, 7)->m_macro.GetAt(0)->GetOpcode(), 0x42);
    ASSERT_EQ(services.messages.shown.size(), 1u);
    EXPECT_EQ(services.messages.Last(), "Zones are not permitted to control other zones!\n\nNot imported (its key "
                                        "keeps the commands it had):\n\t\"(SrcPwr) Zone 1 Audio 2\" (Tier 1)");
}

TEST_F(SourceTemplates, ARefusedKeyKeepsItsCommandsAndTheOthersArrive)
{
    auto doc = Project();
    // Zone 2's routing on a key of zone 1 (a project read from an old file):
    // the remap from zone 1 to zone 3 leaves it naming zone 2.
    doc->m_buttonBag.FindOrAdd(0, 1, 2, 7)->m_macro.Add(Named(AudioSource(1, 1), "Zone 2 Audio 2"));
    const std::string path = Export(*doc);
    doc->m_buttonBag.FindOrAdd(2, 3, 2, 7)->m_macro.Add(Delay(8));
    doc->m_buttonBag.FindOrAdd(2, 3, 0, 9)->m_macro.Add(Delay(9));   // the template has no such key
    services.messages.shown.clear();
    ASSERT_TRUE(doc->ImportSourceTemplate(path, 2, 3));
    ASSERT_EQ(Macro(*doc, 2, 3, 2, 7), 1);
    EXPECT_EQ(doc->m_buttonBag.Find(2, 3, 2, 7)->m_macro.GetAt(0)->GetOpcode(), 0x42);
    EXPECT_EQ(Macro(*doc, 2, 3, 0, 7), 1);
    EXPECT_EQ(Macro(*doc, 2, 3, 1, 7), 1);
    // Key 9 is emptied because the template has nothing for it, while the refused key 7 in tier 2
    // keeps its delay. Only a refusal protects old commands.
    EXPECT_EQ(Macro(*doc, 2, 3, 0, 9), 0);
    ASSERT_EQ(services.messages.shown.size(), 1u);
    // The command was added as "Zone 2 Audio 2". Its zone isn't the exported one and stays, but
    // its source index 1 is still remapped to 3, hence "Audio 4". Tier index 2 is shown as Tier 3.
    EXPECT_EQ(services.messages.Last(), "Zones are not permitted to control other zones!\n\nNot imported (its key "
                                        "keeps the commands it had):\n\t\"Zone 2 Audio 4\" (Tier 3)");
}

TEST_F(SourceTemplates, MenuCommandsAskForTheFileAndTheImportAsks)
{
    auto doc = Project();
    doc->SetCurrentZone(0);
    doc->FindZone(0)->SetCurrentSource(1);
    const std::string path = profile.dir.File("menu.tem");
    services.files.choices.push_back(path);
    ASSERT_TRUE(doc->OnCmdMsg(ID_EXPORT_SOURCE_TEMPLATE, nullptr));
    ASSERT_EQ(services.files.requests.size(), 2u);   // the new project's name, then this one
    EXPECT_EQ(services.files.requests.back().filter, "Template Files (*.tem)|*.tem||");
    EXPECT_EQ(services.files.requests.back().defaultExt, "tem");
    EXPECT_EQ(Read(path)[0], 0x10);

    // The menu commands take no zone or source, so the current ones decide: 0 and 1 for the export
    // above, 2 and 3 for the import.
    doc->SetCurrentZone(2);
    doc->FindZone(2)->SetCurrentSource(3);
    doc->m_buttonBag.FindOrAdd(2, 3, 0, 7)->m_macro.Add(Delay(9));
    doc->SetModifiedFlag(false);
    services.files.choices.push_back(path);
    services.messages.answers.push_back(IDNO);
    ASSERT_TRUE(doc->OnCmdMsg(ID_IMPORT_SOURCE_TEMPLATE, nullptr));
    EXPECT_EQ(Macro(*doc, 2, 3, 0, 7), 1);
    // Key 7 would hold one command after an import as well, so it is the clear modified mark that
    // shows the answer No was obeyed.
    EXPECT_FALSE(doc->IsModified());
    services.files.choices.push_back(path);
    services.messages.answers.push_back(IDYES);
    ASSERT_TRUE(doc->OnCmdMsg(ID_IMPORT_SOURCE_TEMPLATE, nullptr));
    EXPECT_TRUE(doc->IsModified());
    // The delay has given way to the routing command, renamed to zone index 2 as in a direct
    // import.
    EXPECT_EQ(dynamic_cast<CJyCmd56*>(doc->m_buttonBag.Find(2, 3, 0, 7)->m_macro.GetAt(0))->m_nZone, 2);
}

TEST_F(SourceTemplates, MuteRelayInserts)
{
    auto doc = Project();
    doc->SetCurrentZone(2);
    doc->SelectButtonData(2, 3, 0, 7);
    // The commands of a group have consecutive identifiers, and the one two after Off is Toggle,
    // as the name checked below shows.
    ASSERT_TRUE(doc->OnCmdMsg(ID_MUTE_GLOBAL_OFF + 2, nullptr));
    CMacro* m = doc->GetCurrentMacro();
    ASSERT_EQ(m->GetSize(), 1);
    auto* q = dynamic_cast<CJyCmd51*>(m->GetAt(0));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->m_strName, "Global - Mute Toggle");
    EXPECT_EQ(q->m_strBrand, "Corvalen");
    EXPECT_EQ(q->m_strComponent, "A/V Ctlr");
    EXPECT_EQ(q->m_strModel, "QRV-66");

    doc->SelectEvent(MakeButtonKey(2, 0, kEventTier, 3));
    services.messages.shown.clear();
    // The command counts as handled although it is refused: nothing is inserted, and the user gets
    // a message instead.
    ASSERT_TRUE(doc->OnCmdMsg(ID_MUTE_KEYPAD_OFF, nullptr));
    EXPECT_EQ(doc->GetCurrentMacro()->GetSize(), 0);
    ASSERT_EQ(services.messages.shown.size(), 1u);
    EXPECT_EQ(services.messages.Last(), "Keypad - Mute Relay Commands are not supported under any event");

    // Without a key there is nothing to insert into.
    doc->SelectButtonData(-1, -1, -1, -1);
    CCmdUI ui(ID_MUTE_ZONE_OFF);
    // With a CCmdUI passed, the call only asks whether the command is available and doesn't run
    // it.
    doc->OnCmdMsg(ID_MUTE_ZONE_OFF, &ui);
    EXPECT_FALSE(ui.m_bEnabled);

    // The QRV-64's component is its own.
    auto qrv64 = New<CQRV64Doc>("QRV-64 Project");
    qrv64->SetCurrentZone(0);
    qrv64->SelectButtonData(0, 0, kEventTier, 3);
    qrv64->OnInsertMuteRelay(2, 1);
    ASSERT_EQ(qrv64->GetCurrentMacro()->GetSize(), 1);
    EXPECT_EQ(qrv64->GetCurrentMacro()->GetAt(0)->m_strComponent, "Audio Ctlr");
}

} // namespace

// The size limit is 8 MB inclusive: a file of exactly 8,388,608 bytes is imported, and one byte
// more is refused.
TEST_F(SourceTemplates, TemplatesAreBoundedLikeProjectsBeforeTheyAreRead)
{
    auto doc = Project();
    doc->SetCurrentZone(2);
    doc->FindZone(2)->SetCurrentSource(3);
    const std::string good = Export(*doc);
    const uint64_t bound = uint64_t(8) << 20;
    struct Case {
        const char* what;
        uint64_t bytes;
        bool imports;
    } cases[] = {
        {"the bound", bound, true},
        {"one byte more", bound + 1, false},
        {"60 MB", uint64_t(60) << 20, false},
        {"200 MB", uint64_t(200) << 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = profile.dir.File("big.tem");
        // Writing the template afresh cuts the file back from the size of the previous case before
        // it is stretched again.
        Write(path, Read(good));
        ResizeSparse(path, c.bytes);   // a real template, then zeros
        // The first case does import, so the key is reset to a single delay each time; otherwise
        // the count checked at the end would depend on the case before.
        doc->m_buttonBag.FindOrAdd(2, 3, 0, 7)->m_macro.RemoveAll();
        doc->m_buttonBag.FindOrAdd(2, 3, 0, 7)->m_macro.Add(Delay(9));
        doc->SetModifiedFlag(false);
        services.messages.shown.clear();
        services.files.choices.push_back(path);
        services.messages.answers.push_back(IDYES);
        const size_t grown = PeakGrowth([&] { ASSERT_TRUE(doc->OnCmdMsg(ID_IMPORT_SOURCE_TEMPLATE, nullptr)); });
        EXPECT_EQ(doc->IsModified(), c.imports);
        if (c.imports) continue;
        // Even the smallest refused file is over 8 MB, so growth below 4 MB shows that it wasn't
        // loaded whole before being refused.
        EXPECT_LT(grown, size_t(4) << 20);
        ASSERT_EQ(services.messages.shown.size(), 2u);   // the question, then the refusal
        EXPECT_NE(services.messages.Last().find(path), std::string::npos) << services.messages.Last();
        EXPECT_EQ(Macro(*doc, 2, 3, 0, 7), 1);
    }
    std::filesystem::remove(profile.dir.File("big.tem"));
}
