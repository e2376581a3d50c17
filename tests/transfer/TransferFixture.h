#pragma once
// A multi-zone project and the simulated controller behind COM3. Every
// service is faked; the fake clock also paces the port's waits, which move
// it on by the time they really waited.
#include "device/CMyComm.h"
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "platform/doc/CView.h"
#include "platform/doc/ListSink.h"
#include "platform/services/CProgressDlg.h"
#include "support/Bytes.h"
#include "support/DeviceSimulator.h"
#include "support/FamilyProject.h"
#include "support/FakeServices.h"
#include "support/MultiZoneModels.h"
#include "support/SimulatedPort.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

// The clock of the fakes, remembering each sleep of the program.
class SleepLog : public FakeClock {
public:
    void Sleep(uint32_t ms) override
    {
        sleeps.push_back(ms);
        FakeClock::Sleep(ms);
    }
    std::vector<uint32_t> sleeps;
};

// The tabbed setup window as far as a macro test sees it: its command list.
// Its "Command" column remembers every text it was given.
class CommandListView : public CView, public CommandListHost {
public:
    struct List : MemoryList {
        bool SetItemText(int row, int column, const std::string& text) override
        {
            if (column == 1) commandTexts.push_back(text);
            return MemoryList::SetItemText(row, column, text);
        }
        std::vector<std::string> commandTexts;
    };
    void OnUpdate(CView*, intptr_t, CObject*) override {}
    ListSink* GetCommandList() override { return &list; }
    List list;
};

class TransferFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Services::Install(&clock);
        g_progressDlg.AttachView(&progress);
        g_strProjectsDir = profile.dir.Path();
        g_nIrDatabase = 2;
        g_bBeeps = true;
        RegisterMultiZoneTemplates();
        ASSERT_TRUE(OpenSimulatedPort(sim));
    }
    void TearDown() override
    {
        g_comm.Close();
        g_progressDlg.AttachView(nullptr);
        Services::Install(static_cast<Clock*>(nullptr));
    }

    template <class Doc>
    std::unique_ptr<Doc> New()
    {
        return NewDocument<Doc>(MultiZoneFileNewName<Doc>(), services, profile.dir.File("p.jtp"));
    }
    // The image the project compiles into at that start, by its family's compile.
    template <class Doc>
    static Bytes CompiledAt(Doc& doc, uint32_t start, int* unique = nullptr)
    {
        Bytes image;
        int u = 0;
        if constexpr (requires { doc.CompileImage(image, start, true, &u); })
            EXPECT_TRUE(doc.CompileImage(image, start, true, unique ? unique : &u));
        else
            EXPECT_TRUE(doc.CompileProject(image, start, true, unique ? unique : &u));
        return image;
    }
    // Runs a command the way its menu entry or button does.
    template <class Doc>
    static void Run(Doc& doc, unsigned id)
    {
        RunCommand(doc, id);
    }

    // Downloads into a storage of exactly size bytes at start, which must
    // succeed, then into one a byte smaller.
    template <class Doc>
    void DownloadIntoSizeThenOneByteLess(Doc& doc, uint32_t start, uint32_t size)
    {
        sim.SetStorage(start, size);
        doc.OnDownload();
        EXPECT_EQ(progress.Last(), "Download Successful!");

        sim.SetStorage(start, size - 1);
        sim.ClearLog();
        doc.OnDownload();
    }

    // A download that went through: its note and no message, the image in
    // the memory at start, and one erase from start to lastErased.
    void ExpectDownloaded(const Bytes& image, uint32_t start, uint32_t lastErased)
    {
        EXPECT_EQ(progress.Last(), "Download Successful!");
        EXPECT_TRUE(services.messages.shown.empty()) << services.messages.Last();
        EXPECT_EQ(sim.Memory(start, image.size()), image);
        auto erase = RequestsOf('N');
        ASSERT_EQ(erase.size(), 1u);
        EXPECT_EQ(RequestWord(erase[0], 1), start);
        EXPECT_EQ(RequestWord(erase[0], 5), lastErased);
    }

    // The device as a controller of that model with firmware it supports.
    void Connect(uint8_t product)
    {
        const char* name = product == 12 ? "QRV-64" : product == 6 ? "QRV-88" : "QRV-66";
        sim.SetIdentity(product, 0x0201, std::string(name) + " V2.01");
    }

    std::vector<std::string> Shown() const { return services.messages.Texts(); }
    // Requests of one command byte, in order.
    std::vector<Bytes> RequestsOf(uint8_t command) const { return ::RequestsOf(sim, command); }

    TempProfile profile;
    FakeServices services;
    SleepLog clock;
    NoteRecorder progress;
    DeviceSimulator sim;
};
