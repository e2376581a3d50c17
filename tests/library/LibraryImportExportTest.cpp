// The browser's import and export commands act only on the node they are
// for: a component, a model, an IR command, the current brand; on any other
// selection nothing is asked and nothing written.
#include "library/LibraryFixture.h"

#include "library/LibraryBrowser.h"
#include "platform/doc/TreeBuilder.h"
#include "support/Bytes.h"

#include <filesystem>

namespace {

const Bytes kIr = Hex("46 00 00 00 10 01 02 03");
const Bytes kSerial = Hex("47 00 00 00 00 00 00 00 00 41");

class ImportExport : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        OpenFreshLibrary();
        AddCommand(g_libraryDb, "SONY", "DVD", "M1", "PLAY", 'F', kIr, 0x81);
        AddCommand(g_libraryDb, "SONY", "DVD", "M1", "SERIAL", 'G', kSerial);
        browser = std::make_unique<LibraryBrowser>(&tree);
        browser->Start();
    }
    void TearDown() override
    {
        browser.reset();
        LibraryTest::TearDown();
    }
    void Select(const std::string& text)
    {
        HTREEITEM item = tree.Find(text);
        ASSERT_NE(item, nullptr) << text;
        tree.SelectItem(item);
    }
    size_t Asked() const { return services.files.requests.size() + services.dialogs.promptTitles.size(); }

    MemoryTree tree;
    std::unique_ptr<LibraryBrowser> browser;
};

TEST_F(ImportExport, EachExportAsksOnlyOnItsOwnKindOfNode)
{
    struct Case {
        const char* selected;
        void (LibraryBrowser::*command)();
        bool asks;
    } cases[] = {
        {"DVD", &LibraryBrowser::OnExportComponent, true},
        {"M1", &LibraryBrowser::OnExportComponent, false},
        {"M1", &LibraryBrowser::OnExportModel, true},
        {"PLAY", &LibraryBrowser::OnExportModel, false},
        {"DVD", &LibraryBrowser::OnExportBrand, true},   // whatever is selected: the current brand
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.selected));
        Select(c.selected);
        const size_t before = Asked();
        ((*browser).*c.command)();   // no file chosen: Cancel
        EXPECT_EQ(Asked() > before, c.asks);
    }
    // Nothing was written beside the library.
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".lib" && e.path().filename() != "Jy Library.lib") ++files;
    EXPECT_EQ(files, 0u);
}

TEST_F(ImportExport, ProntoTextIsOnlyForIrCommands)
{
    for (const char* node : {"SERIAL", "M1", "DVD"}) {
        SCOPED_TRACE(node);
        Select(node);
        const size_t before = Asked();
        browser->OnImportProntoHex();
        browser->OnExportProntoHex();
        EXPECT_EQ(Asked(), before);
        EXPECT_TRUE(services.clipboard.text.empty());
        EXPECT_TRUE(services.messages.shown.empty());
    }
    // On the IR command the export runs: its text, or why there is none.
    Select("PLAY");
    browser->OnExportProntoHex();
    EXPECT_TRUE(!services.clipboard.text.empty() || !services.messages.shown.empty());
    const size_t before = Asked();
    browser->OnImportProntoHex();   // asks for the text; Cancel
    EXPECT_GT(Asked(), before);
}

} // namespace
