// What the project tree of a keypad-controller project shows, and what
// choosing, dragging, copying and pasting its items does.
// Also tests ImageListSink.
#include "KeypadFixture.h"

#include "platform/doc/ImageListSink.h"
#include "platform/doc/TreeBuilder.h"

namespace {

// Checks what a project shows in its tree and which icon group it offers for a key. Project()
// builds a document with two named sources and two zones in different states of set-up, then fills
// the fixture's tree. The tests find items by their shown text and pass them to the document's
// handlers. The tree does not follow the document by itself, so FillProjectTree must run again
// after a zone command before an item is looked up under its new text. The last test passes a
// recording bucket to FillImageGallery instead.
class ProjectTree : public KeypadFixture {
protected:
    std::unique_ptr<CJyPDoc> Project()
    {
        auto doc = New();
        doc->m_sources[0].m_strSourceName = "DVD";
        doc->m_sources[1].m_strSourceName = "CD";
        doc->m_sources[1].m_strDescription = "Den";
        CJyPZone& z0 = PadZone(*doc, 0);
        z0.m_strName = "Lounge";
        z0.SetSourceKey(0, 0);
        z0.AddKeypad(4, keypadModelJyPad);
        // One source key is enough for the zone to count as set up, so the tree shows "ZONE 2"
        // plain and puts "(Not Setup)" on its keypad child.
        doc->FindZone(1)->SetSourceKey(1, 2);   // set up, no Jy-Pad
        // Must come after the source keys are set and before the Find below, whose result is used
        // without a null check.
        doc->RemoveOrphanButtons();
        doc->m_buttonBag.Find(0, 0, 0, 3)->m_macro.Add(Delay(3));
        doc->FillProjectTree(&tree);
        return doc;
    }
    MemoryTree tree;
};

TEST_F(ProjectTree, ShowsSourcesZonesAndKeypads)
{
    auto doc = Project();
    EXPECT_EQ(tree.Dump(), "JYC-1.0\n"
                           "  SOURCE SETUP\n"
                           "    1 - DVD\n"
                           "    2 - CD (Den)\n"
                           "    3 - Source Not Assigned\n"
                           "    4 - Source Not Assigned\n"
                           "    5 - Source Not Assigned\n"
                           "    6 - Source Not Assigned\n"
                           "    7 - Source Not Assigned\n"
                           "    8 - Source Not Assigned\n"
                           "  ZONE SETUP\n"
                           "    ZONE 1 - Lounge\n"
                           "      Jy-Pad - 1, 4\n"
                           "    ZONE 2\n"
                           "      Jy-Pad (Not Setup)\n"
                           "    ZONE 3 (Not Setup)\n"
                           "    ZONE 4 (Not Setup)\n"
                           "    ZONE 5 (Not Setup)\n"
                           "    ZONE 6 (Not Setup)\n");
    EXPECT_EQ(tree.GetImage(tree.Find("Jy-Pad - 1, 4")), 2);
    EXPECT_EQ(tree.GetImage(tree.Find("ZONE 2")), 1);
}

TEST_F(ProjectTree, ChoosingAnItemSwitchesModeAndZone)
{
    auto doc = Project();
    // The rows run in order on one document: "ZONE SETUP" expects the mode and zone left by the
    // row before it. Zones count from 0, and -1 means no current zone.
    struct Case {
        const char* item;
        int mode;
        int zone;
    } cases[] = {
        {"Jy-Pad - 1, 4", keypadTypeJyPad, 0},
        {"ZONE SETUP", keypadTypeJyPad, 0},   // changes nothing
        {"Jy-Pad (Not Setup)", 3, 1},
        {"ZONE 4 (Not Setup)", 2, 3},
        {"2 - CD (Den)", 1, -1},
        {"ZONE 1 - Lounge", 2, 0},
        {"JYC-1.0", 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        doc->OnProjectTreeSelect(&tree, tree.Find(c.item));
        EXPECT_EQ(doc->GetEditMode(), c.mode);
        EXPECT_EQ(doc->GetCurrentZoneIndex(), c.zone);
    }
    EXPECT_EQ(doc->GetCurrentZone(), nullptr);
}

TEST_F(ProjectTree, DragCopyPasteAndDeleteOfZones)
{
    auto doc = Project();
    HTREEITEM lounge = tree.Find("ZONE 1 - Lounge");
    HTREEITEM pad2 = tree.Find("Jy-Pad (Not Setup)");
    HTREEITEM zone2 = tree.Find("ZONE 2");
    // A drop on a zone's keypad child counts as a drop on the zone itself.
    EXPECT_EQ(doc->GetProjectTreeDropTarget(&tree, lounge, pad2), zone2);
    EXPECT_EQ(doc->GetProjectTreeDropTarget(&tree, lounge, tree.Find("ZONE SETUP")), tree.Find("ZONE SETUP"));
    EXPECT_EQ(doc->GetProjectTreeDropTarget(&tree, lounge, tree.Find("1 - DVD")), nullptr);
    // A keypad item cannot be dragged, even onto a zone that would accept another zone.
    EXPECT_EQ(doc->GetProjectTreeDropTarget(&tree, pad2, lounge), nullptr);

    // Dropped onto "ZONE SETUP" the commands find no zone there.
    const Bytes before = Store(*doc);
    doc->OnCloneZone(&tree, lounge, tree.Find("ZONE SETUP"));
    EXPECT_EQ(Store(*doc), before);

    doc->OnCloneZone(&tree, lounge, zone2);
    EXPECT_EQ(doc->FindZone(1)->m_strName, "Lounge");
    ASSERT_NE(doc->m_buttonBag.Find(1, 0, 0, 3), nullptr);
    EXPECT_EQ(doc->m_buttonBag.Find(1, 0, 0, 3)->m_macro.GetSize(), 1);

    // Zone 2 now has a new name, so the old item texts are out of date.
    doc->FillProjectTree(&tree);
    doc->OnProjectTreeCopy(&tree, tree.Find("ZONE 1 - Lounge"));
    doc->OnProjectTreePaste(&tree, tree.Find("ZONE 5 (Not Setup)"));
    EXPECT_EQ(doc->FindZone(4)->m_strName, "Lounge");
    // The pasted zone keeps the number of its own slot, 4, and does not take over the 0 of the
    // zone it was copied from.
    EXPECT_EQ(doc->FindZone(4)->m_nZoneNumber, 4);

    doc->FillProjectTree(&tree);
    doc->OnMoveZone(&tree, tree.Find("ZONE 5 - Lounge"), tree.Find("ZONE 6 (Not Setup)"));
    doc->FillProjectTree(&tree);
    EXPECT_NE(tree.Find("ZONE 5 (Not Setup)"), nullptr);
    EXPECT_NE(tree.Find("ZONE 6 - Lounge"), nullptr);

    // Deleting works on the tree's selection, unlike clone and move, which are given their items.
    tree.SelectItem(tree.Find("ZONE 1 - Lounge"));
    ASSERT_TRUE(doc->OnUpdateDeleteZone(&tree));
    doc->OnDeleteZone(&tree);
    doc->FillProjectTree(&tree);
    EXPECT_NE(tree.Find("ZONE 1 (Not Setup)"), nullptr);
    // The zone's button records must go with it.
    EXPECT_EQ(doc->m_buttonBag.Find(0, 0, 0, 3), nullptr);
    tree.SelectItem(tree.Find("1 - DVD"));
    EXPECT_FALSE(doc->OnUpdateDeleteZone(&tree));
}

} // namespace

namespace {

// The bucket as far as the document sees it: its size calls and thumbnails.
class RecordingBucket : public ImageListSink {
public:
    // A new size starts a new fill, so the old labels go; the counter lets a test tell a refill
    // from a bucket left alone.
    void SetImageSize(int, int, int) override
    {
        ++resets;
        labels.clear();
    }
    int AddImage(const CImage&, const std::string& label, uintptr_t, bool) override
    {
        labels.push_back(label);
        return int(labels.size()) - 1;
    }
    int resets = 0;
    std::vector<std::string> labels;
};

TEST_F(ProjectTree, KeyImageBucketFollowsTheCurrentKey)
{
    auto doc = Project();
    RecordingBucket bucket;
    doc->m_nEditMode = keypadTypeJyPad;
    doc->SetCurrentZone(0);
    doc->FindZone(0)->SetCurrentSource(0);

    doc->SelectButtonData(0, 0, 0, 0);   // the source key
    doc->FillImageGallery(&bucket);
    EXPECT_EQ(bucket.GetShownGroup(), 0x10000);
    EXPECT_TRUE(bucket.labels.empty());

    doc->SelectButtonData(0, 0, 0, 3);   // a key of the same face that selects no source
    doc->FillImageGallery(&bucket);
    // Key 0 selects a source and gets group 0x10000; key 3 does not and gets 0x20000.
    EXPECT_EQ(bucket.GetShownGroup(), 0x20000);
    const int resets = bucket.resets;
    doc->FillImageGallery(&bucket);   // same group: left as it is
    EXPECT_EQ(bucket.resets, resets);

    // The image goes to the key selected last, key 3.
    doc->ApplyGalleryImage(0x20011);
    EXPECT_EQ(doc->FindZone(0)->GetJyPad()->GetKeyValue(3), 0x20011);
    EXPECT_TRUE(doc->IsModified());

    // Outside the keypad mode the group falls back to 0, although a key is still selected.
    doc->m_nEditMode = 2;
    doc->FillImageGallery(&bucket);
    EXPECT_EQ(bucket.GetShownGroup(), 0);
}

} // namespace
