// The device operations end to end against the simulated device.
#include "support/DeviceFixture.h"

#include "device/Product.h"
#include "platform/services/CProgressDlg.h"

namespace {
// Test data in which neighbouring bytes differ: each is 7 more than the last, modulo 256, so seed
// 5 gives 05 0C 13. As 7 is odd, the sequence repeats only after 256 bytes, and a 128-byte block
// written to the wrong place shows up.
Bytes Pattern(size_t n, uint8_t seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

// The rule applies to one request unless told otherwise. Tests pass -1 for times where the fault
// must outlast retries, and command 0 where it must hit whatever is sent.
SimFaultRule Fault(SimFault kind, uint8_t command, int times = 1) { return FaultRule(kind, command, times); }
SimFaultRule Reply(uint8_t command, const std::string& hex) { return ReplyRule(command, Hex(hex)); }
} // namespace

class ProtocolTest : public DeviceFixture {
protected:
    // The port opened again through a name that goes with the device when it
    // vanishes, so that no other program's new pseudo-terminal can take its place.
    void ThroughAName()
    {
        g_comm.Close();
        sim.MapToPortThroughLink(3, profile.dir.File("COM3"));
        // A failed ASSERT only leaves this helper, not the test, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(g_comm.Open(3, 57600));
        // The flag outlives a close and reopen, so it is cleared by hand to keep the wait for XON
        // out of these tests.
        g_comm.m_bIdleInput = false;
    }
};

TEST_F(ProtocolTest, IdentifyAndPing)
{
    // The length is given because a plain literal would end at the zero: 12 characters, the zero
    // and 4 of junk make 17.
    sim.SetIdentity(12, 0x0203, std::string("QRV-64 V2.03\0junk", 17));
    CJyProtocol protocol(&g_comm);
    // Until an identify succeeds, product and version hold all ones, which no test device uses.
    EXPECT_EQ(protocol.m_product, 0xFF);
    EXPECT_EQ(protocol.m_version, 0xFFFF);
    ASSERT_TRUE(protocol.Identify());
    EXPECT_EQ(protocol.m_product, 12);
    EXPECT_EQ(protocol.m_version, 0x0203);
    EXPECT_EQ(protocol.m_versionText, "QRV-64 V2.03");   // the text ends at a zero byte
    EXPECT_TRUE(protocol.m_bSupported);
    EXPECT_TRUE(protocol.Ping());
    // One request per call: a clean answer causes no retry, and the log holds the bare payload
    // without packet bytes.
    ASSERT_EQ(sim.Requests().size(), 2u);
    EXPECT_EQ(ToHex(sim.Requests()[0]), "41");
    EXPECT_EQ(ToHex(sim.Requests()[1]), "40");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ProtocolTest, IdentifyRetriesOnceAfterReopeningThePort)
{
    // Only the first identify goes unanswered, so the second attempt gets the simulator's normal
    // reply.
    sim.Inject(Fault(SimFault::Silence, 'A'));
    CJyProtocol protocol(&g_comm);
    ASSERT_TRUE(protocol.Identify());
    EXPECT_TRUE(g_comm.IsOpen());
    EXPECT_EQ(g_comm.m_nPort, 3);
    // The unanswered request and its repeat.
    EXPECT_EQ(sim.Requests().size(), 2u);

    // A record shorter than product and version is no identity.
    sim.Inject(Reply('A', "03 05 02"));
    // One short record for each of the two attempts; with a single one the retry would get a
    // proper identity and succeed. The record's 03 counts itself, product 05 and only one version
    // byte.
    sim.Inject(Reply('A', "03 05 02"));
    EXPECT_FALSE(protocol.Identify());
    // The earlier success had set this, so a failed identify has to take it back.
    EXPECT_FALSE(protocol.m_bSupported);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ProtocolTest, CheckDeviceGate)
{
    // The first three values set up the device, the next three are the arguments of CheckDevice.
    // With check off an unsupported version passes, with show off a failure stays quiet, and
    // expected 0 accepts whichever product answers.
    struct Case {
        const char* name;
        uint8_t product;
        uint16_t version;
        bool silent;
        bool check, show;
        uint8_t expected;
        bool result;
        std::string message;   // "" = none
    } cases[] = {
        {"any supported product", 12, 0x0203, false, true, true, 0, true, ""},
        {"right product", 5, 0x0201, false, true, true, 5, true, ""},
        {"wrong product", 12, 0x0203, false, true, true, 5, false,
         "The current product connected is a(n) QRV-64\t\nPlease connect a(n) QRV-66\t"},
        {"wrong product, quiet", 12, 0x0203, false, true, false, 5, false, ""},
        {"old firmware", 5, 0x0105, false, true, true, 5, false,
         "This QRV-66 version is not supported by this version of Jy Tools."},
        {"old firmware, no check", 5, 0x0105, false, false, true, 5, true, ""},
        {"no device", 5, 0x0201, true, true, true, 5, false,
         "No Device was found on Port 3.\n\nVerify the correct serial port is being used.\n\nPort 3 is " +
             sim.SlavePath() + "."},
        {"no device, quiet", 5, 0x0201, true, false, false, 0, false, ""},
    };
    for (const auto& c : cases) {
        messages.shown.clear();
        // A rule left from the case before would otherwise answer for this one.
        sim.ClearFaults();
        sim.SetIdentity(c.product, c.version, "x");
        // Endless silence, because Identify asks a second time and would get an answer then.
        if (c.silent) sim.Inject(Fault(SimFault::Silence, 'A', -1));
        // A new object for each case, so that no identity found earlier can decide the result.
        CJyProtocol protocol(&g_comm);
        waitCursor.begins = 0;
        EXPECT_EQ(protocol.CheckDevice(c.check, c.show, c.expected), c.result) << c.name;
        EXPECT_EQ(messages.Last(), c.message) << c.name;
        EXPECT_EQ(waitCursor.begins, 1) << c.name;   // while the device is asked
        // The wait cursor must be given back on the failing paths too.
        EXPECT_EQ(waitCursor.depth, 0) << c.name;
        EXPECT_LE(messages.shown.size(), 1u) << c.name;
    }

    // A closed port is reported whatever the caller asked for.
    messages.shown.clear();
    g_comm.Close();
    CJyProtocol protocol(&g_comm);
    // Both flags are off, yet the message appears: show silences only what is found out by asking
    // the device.
    EXPECT_FALSE(protocol.CheckDevice(false, false, 0));
    EXPECT_EQ(messages.Last(), "Serial Port is not Open!\n\nAction Terminated.");
}

TEST_F(ProtocolTest, PortThatVanishesDuringTheIdentifyIsNamed)
{
    // The adapter goes away while the identify waits: the port is closed
    // underneath, and the message still names the port that was tried.
    sim.Inject(Fault(SimFault::Vanish, 'A'));
    CJyProtocol protocol(&g_comm);
    EXPECT_FALSE(protocol.CheckDevice(true, true, 0));
    EXPECT_FALSE(g_comm.IsOpen());
    // The loss of the port may be reported as well, so only the last message is compared, not the
    // count.
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.Last(), "No Device was found on Port 3.\n\nVerify the correct serial port is being used.\n\nPort 3 is " +
                                   sim.SlavePath() + ".");
}

TEST_F(ProtocolTest, RecordReader)
{
    // The first byte of a record is its length and counts itself, so 02 AA is complete. F5 and FE
    // are skipped only ahead of the length; inside the record they are data. A length of 0 fails,
    // but the byte is still handed back.
    struct Case {
        const char* reply;
        bool result;
        const char* record;
    } cases[] = {
        {"F5 FE 04 F5 FE 00", true, "04 F5 FE 00"},   // noise before the record only
        {"00", false, "00"},
        {"02 AA BB CC", true, "02 AA"},                // longer than its length byte
        {"01", true, "01"},                            // a bare acknowledge is a record
        {"03 AA", false, "03 AA"},                     // cut short: what came is kept
    };
    CJyProtocol protocol(&g_comm);
    for (const auto& c : cases) {
        // No device operation here uses command 0x99, so the injected bytes are the whole answer.
        sim.Inject(Reply(0x99, c.reply));
        ASSERT_TRUE(protocol.SendPacket(Hex("99 01")));
        Bytes record;
        // The surplus BB CC of the third case must not turn up in the next one, which expects a
        // record of just 01.
        EXPECT_EQ(protocol.ReadResponse(record, 300, "Test", "Testing..."), c.result) << c.reply;
        EXPECT_EQ(ToHex(record), c.record) << c.reply;
    }
    // The progress display opened for a wait has to be closed after failures as well as successes.
    EXPECT_EQ(g_progressDlg.Level(), 0);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ProtocolTest, StorageInformation)
{
    sim.SetStorage(0x1000, 0x7000);
    CJyProtocol protocol(&g_comm);
    uint32_t start = 0, size = 0;
    ASSERT_TRUE(protocol.GetStorageInfo(start, size));
    EXPECT_EQ(start, 0x1000u);
    EXPECT_EQ(size, 0x7000u);

    // A proper record has 9 bytes: the length and two 4-byte numbers, low byte first. This one has
    // 8 and the next 10; both are complete by their own length byte, so only the check for exactly
    // 9 refuses them.
    sim.Inject(Reply('U', "08 00 10 00 00 00 70 00"));
    EXPECT_FALSE(protocol.GetStorageInfo(start, size));
    sim.Inject(Reply('U', "0A 00 10 00 00 00 70 00 00 00"));
    EXPECT_FALSE(protocol.GetStorageInfo(start, size));
    // A single silence is enough to fail: unlike Identify, this request is not repeated.
    sim.Inject(Fault(SimFault::Silence, 'U'));
    EXPECT_FALSE(protocol.GetStorageInfo(start, size));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ProtocolTest, EraseProgramAndReadBack)
{
    // Filled first, so that the FF bytes below can only come from the erase.
    sim.SetMemory(0x1000, Pattern(0x400, 3));
    CJyProtocol protocol(&g_comm);
    // The end address is included: 0x1000 to 0x13FF is 0x400 bytes. Both addresses travel low byte
    // first.
    ASSERT_TRUE(protocol.EraseMemory(0x1000, 0x13FF, 2000));
    EXPECT_EQ(sim.Memory(0x1000, 0x400), Bytes(0x400, 0xFF));
    EXPECT_EQ(ToHex(sim.Requests().back()), "4E 00 10 00 00 FF 13 00 00");

    const Bytes image = Pattern(300, 1);
    ASSERT_TRUE(protocol.ProgramMemory(image, 0x1000));
    using Block = std::pair<uint32_t, size_t>;
    // 300 bytes split into 128 + 128 + 44, each block starting 0x80 after the one before.
    EXPECT_EQ(sim.ProgramBlocks(), (std::vector<Block>{{0x1000, 128}, {0x1080, 128}, {0x1100, 44}}));
    EXPECT_EQ(sim.Memory(0x1000, 300), image);

    Bytes back;
    // 0x10FF is the last byte read, which makes 256 bytes.
    ASSERT_TRUE(protocol.ReadMemory(back, 0x1000, 0x10FF));
    EXPECT_EQ(ToHex(sim.Requests().back()), "50 00 10 00 00 FF 10 00 00");
    EXPECT_EQ(back, Bytes(image.begin(), image.begin() + 256));

    // Whole blocks only: no empty block after the last one.
    sim.ClearLog();
    ASSERT_TRUE(protocol.ProgramMemory(Pattern(256, 9), 0x2000));
    EXPECT_EQ(sim.ProgramBlocks(), (std::vector<Block>{{0x2000, 128}, {0x2080, 128}}));
    EXPECT_EQ(sim.Requests().size(), 2u);

    sim.ClearLog();
    // Nothing to program counts as success and sends nothing.
    EXPECT_TRUE(protocol.ProgramMemory({}, 0x2000));
    EXPECT_TRUE(sim.Requests().empty());

    // A block goes out as 4F, the address low byte first, then the data.
    ASSERT_TRUE(protocol.WriteBlock(Hex("DE AD"), 0x3000));
    EXPECT_EQ(ToHex(sim.Requests().back()), "4F 00 30 00 00 DE AD");
    // A ping straight afterwards shows that the write left the line in step.
    EXPECT_TRUE(protocol.Ping());
    EXPECT_EQ(g_progressDlg.Level(), 0);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ProtocolTest, EraseTakesAnyCompleteRecordAsItsAnswer)
{
    // Erase does not look at what the record says, only that its length is not 0 and that many
    // bytes arrived. Programming is stricter and wants an acknowledge.
    struct Case {
        const char* name;
        SimFaultRule reply;
        bool ok;
    } cases[] = {
        {"a record of the controller's own", Reply('N', "03 4E 00"), true},
        {"a record longer than its length byte", Reply('N', "02 4E 77 77"), true},
        {"a record whose length byte is 0", Reply('N', "00"), false},
        {"a record cut short", Reply('N', "05 4E"), false},
        {"silence", Fault(SimFault::Silence, 'N'), false},
    };
    CJyProtocol protocol(&g_comm);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.ClearFaults();
        sim.Inject(c.reply);
        EXPECT_EQ(protocol.EraseMemory(0x1000, 0x1FFF, 300), c.ok);
    }
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(g_progressDlg.Level(), 0);
}

TEST_F(ProtocolTest, ProgramRetriesABlockThreeTimes)
{
    CJyProtocol protocol(&g_comm);
    // One acknowledge lost (a time-out) and one corrupted: the third attempt passes.
    sim.Inject(Fault(SimFault::LoseReply, 'O'));
    sim.Inject(Fault(SimFault::Corrupt, 'O'));
    ASSERT_TRUE(protocol.ProgramMemory(Pattern(200, 5), 0x1000));
    // 200 bytes make two blocks, 128 + 72: three requests for the first and one for the second.
    EXPECT_EQ(sim.Requests().size(), 4u);
    EXPECT_EQ(sim.Memory(0x1000, 200), Pattern(200, 5));

    // Three bad answers to one block end the program; later blocks are never sent.
    struct Case {
        const char* name;
        SimFaultRule fault;
    } cases[] = {
        {"corrupted acknowledge", Fault(SimFault::Corrupt, 'O', 3)},
        {"non-acknowledge", Fault(SimFault::Nak, 'O', 3)},
    };
    for (auto& c : cases) {
        sim.ClearLog();
        sim.ClearFaults();
        sim.Inject(c.fault);
        EXPECT_FALSE(protocol.ProgramMemory(Pattern(300, 1), 0x1000)) << c.name;
        // All three are for the first block; the 300 bytes would have needed two more.
        EXPECT_EQ(sim.Requests().size(), 3u) << c.name;
        EXPECT_TRUE(sim.ProgramBlocks().size() <= 3u) << c.name;
    }
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(g_progressDlg.Level(), 0);
}

TEST_F(ProtocolTest, ProgramFailsOnceWhenThePortVanishes)
{
    ASSERT_NO_FATAL_FAILURE(ThroughAName());
    SimFaultRule vanish = Fault(SimFault::Vanish, 'O');
    // The first block is answered and the port goes away on the second.
    vanish.skip = 1;
    sim.Inject(vanish);
    CJyProtocol protocol(&g_comm);
    EXPECT_FALSE(protocol.ProgramMemory(Pattern(1024, 2), 0x1000));
    EXPECT_FALSE(g_comm.IsOpen());
    ASSERT_EQ(messages.shown.size(), 1u);
    // Of the 8 blocks in 1024 bytes only two are tried: a lost port ends the program at once,
    // without the retries a bad answer gets.
    EXPECT_EQ(sim.Requests().size(), 2u);
    EXPECT_FALSE(protocol.Ping());
    // The loss has been reported already, so a later ping on the closed port fails without another
    // message.
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(ProtocolTest, CancelableProgram)
{
    CJyProtocol protocol(&g_comm);
    ASSERT_TRUE(protocol.ProgramMemoryCancelable(Pattern(150, 4), 0x1000, 64));
    using Block = std::pair<uint32_t, size_t>;
    // 150 bytes in blocks of 64 leave 22 for the last, at 0x1000 + 2 * 0x40 = 0x1080.
    EXPECT_EQ(sim.ProgramBlocks(), (std::vector<Block>{{0x1000, 64}, {0x1040, 64}, {0x1080, 22}}));
    // Waiting key input is thrown away once per call, however the call ends; the counts further
    // down rely on this.
    EXPECT_EQ(input.discards, 1);

    // Esc before the third block stops there.
    sim.ClearLog();
    // The poll count runs on from the first program, so it starts again before Esc is timed.
    input.polls = 0;
    // Keys are polled before each block: two polls find nothing and the third finds Esc, so two
    // blocks are out.
    input.escapeAfter = 2;
    EXPECT_FALSE(protocol.ProgramMemoryCancelable(Pattern(512, 4), 0x2000, 128));
    EXPECT_EQ(sim.ProgramBlocks().size(), 2u);
    EXPECT_EQ(input.discards, 2);
    EXPECT_EQ(g_progressDlg.Level(), 0);

    // A failing block and an impossible block size leave the same way.
    input.escapeAfter = -1;
    sim.Inject(Fault(SimFault::Nak, 'O', 3));
    EXPECT_FALSE(protocol.ProgramMemoryCancelable(Pattern(10, 4), 0x2000, 128));
    EXPECT_FALSE(protocol.ProgramMemoryCancelable(Pattern(10, 4), 0x2000, 0));
    // 247 is the most a block can hold: command and address take 5 bytes, and 248 + 5 = 253 is
    // over the payload limit of 252.
    EXPECT_FALSE(protocol.ProgramMemoryCancelable(Pattern(10, 4), 0x2000, 248));
    // Two from before and one for each of the three failures, the refused block sizes included.
    EXPECT_EQ(input.discards, 5);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ProtocolTest, ReadBackFailsOnAnythingButAcknowledgeAndTheWholeRange)
{
    sim.SetMemory(0x1000, Pattern(256, 6));
    struct Case {
        const char* name;
        SimFaultRule fault;
    } cases[] = {
        {"non-acknowledge", Fault(SimFault::Nak, 'P')},
        {"refusal 00", Reply('P', "00")},
        // The data arrive in full behind a wrong first byte: still no read back.
        {"corrupted acknowledge", Fault(SimFault::Corrupt, 'P')},
        {"acknowledge lost, data shifted", Reply('P', "F7 02 03")},
        {"cut short", [] { SimFaultRule r = Fault(SimFault::Truncate, 'P'); r.keep = 150; return r; }()},
    };
    CJyProtocol protocol(&g_comm);
    for (const auto& c : cases) {
        sim.ClearFaults();
        sim.Inject(c.fault);
        // Filled beforehand, to show that a failed read empties the caller's buffer.
        Bytes data = Hex("55");
        EXPECT_FALSE(protocol.ReadMemory(data, 0x1000, 0x10FF)) << c.name;
        EXPECT_TRUE(data.empty()) << c.name;
        // A refused read can leave its data bytes on the line, where the next case would take them
        // for its answer.
        g_comm.PurgeInput();
    }
    Bytes data;
    // An end below the start is refused.
    EXPECT_FALSE(protocol.ReadMemory(data, 0x1001, 0x1000));

    // Noise before the acknowledge is skipped.
    sim.Inject(Reply('P', "F5 01 AA BB"));
    ASSERT_TRUE(protocol.ReadMemory(data, 0, 1));
    EXPECT_EQ(ToHex(data), "AA BB");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(g_progressDlg.Level(), 0);
}

TEST_F(ProtocolTest, ReadBackFailsOnceWhenThePortVanishes)
{
    ASSERT_NO_FATAL_FAILURE(ThroughAName());
    SimFaultRule vanish = Fault(SimFault::Vanish, 'P');
    // Part of the data arrives before the port goes, and it must not be handed out as a result.
    vanish.keep = 150;
    sim.Inject(vanish);
    CJyProtocol protocol(&g_comm);
    Bytes data;
    EXPECT_FALSE(protocol.ReadMemory(data, 0x1000, 0x13FF));
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(messages.shown.size(), 1u) << ::testing::PrintToString(messages.Texts());
    EXPECT_FALSE(g_comm.IsOpen());
}

TEST_F(ProtocolTest, CaptureIR)
{
    CJyProtocol protocol(&g_comm);
    sim.QueueCapture(Hex("10 20 30 40 50"));
    Bytes code;
    ASSERT_TRUE(protocol.CaptureIR(code));
    EXPECT_EQ(ToHex(code), "10 20 30 40 50");
    EXPECT_EQ(ToHex(sim.Requests().back()), "4D");

    // A good answer would be 05 03 00 AA BB: the record length, the code size + 1, a zero and the
    // code. So 01 claims no code, FC claims 251 bytes and 05 claims 4 where 2 follow.
    for (const char* bad : {"03 01 00",               // no code
                            "05 FC 00 AA BB",         // claims 251 bytes
                            "05 03 01 AA BB",         // byte 2 not 0
                            "05 05 00 AA BB",         // fewer bytes than it claims
                            "00"}) {
        sim.Inject(Reply('M', bad));
        code = Hex("99");
        EXPECT_FALSE(protocol.CaptureIR(code)) << bad;
        EXPECT_TRUE(code.empty()) << bad;
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ProtocolTest, ReadyWaitTakesTheDevicesXon)
{
    // Set as if stray input had been seen, which makes the protocol wait for the device to be
    // ready before it sends.
    g_comm.m_bIdleInput = true;
    sim.SetIdleXon(100);
    CJyProtocol protocol(&g_comm);
    EXPECT_TRUE(protocol.Ping());
    EXPECT_TRUE(protocol.Ping());
    // A device that never says XON is still talked to after the wait.
    sim.SetIdleXon(0);
    EXPECT_TRUE(protocol.Ping());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ProtocolTest, PortSearchFindsTheDevice)
{
    g_comm.Close();
    DeviceSimulator mute;
    mute.MapToPort(2);
    // COM2 can be opened but never answers, so the search has to ask the device and not stop at
    // the first port that opens.
    mute.Inject(Fault(SimFault::Silence, 0, -1));
    sim.MapToPort(4);   // COM3 and COM4 are the same device now; the first one answers
    CJyProtocol protocol(&g_comm);
    EXPECT_EQ(protocol.AutoDetectPort(), 3);
    EXPECT_TRUE(g_comm.IsOpen());
    EXPECT_EQ(g_comm.m_nPort, 3);
    EXPECT_EQ(g_progressDlg.Text(), "Found device on Port #3");
    // The search also identifies the device, here with the product the fixture starts with.
    EXPECT_EQ(protocol.m_product, 5);
}

TEST_F(ProtocolTest, PortSearchWithoutDevice)
{
    sim.Inject(Fault(SimFault::Silence, 0, -1));
    CJyProtocol protocol(&g_comm);
    EXPECT_EQ(protocol.AutoDetectPort(), -1);
    // The fixture had this port open; a failed search does not leave it so.
    EXPECT_FALSE(g_comm.IsOpen());
    EXPECT_EQ(g_progressDlg.Text(), "Failed to Find any Device");
    // Failure is told by exactly one beep and the progress text, not by a message box.
    EXPECT_EQ(beeps.beeps, std::vector<unsigned>{MB_ICONEXCLAMATION});
    EXPECT_TRUE(messages.shown.empty());
}
