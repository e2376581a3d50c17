#pragma once
// The global port on COM3, a pseudo-terminal with the simulated device behind
// it. Messages, timers, beeps and input are faked; time is the system's, since
// the waits really sleep on the line.
#include "device/CJyProtocol.h"
#include "device/CMyComm.h"
#include "support/Bytes.h"
#include "support/DeviceSimulator.h"
#include "support/FakeServices.h"
#include "support/SimulatedPort.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

class DeviceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Services::Install(&messages);
        Services::Install(&timers);
        Services::Install(&beeps);
        Services::Install(&input);
        Services::Install(&waitCursor);
        ASSERT_TRUE(OpenSimulatedPort(sim));
    }
    void TearDown() override
    {
        sim.SetMode(nullptr);
        g_comm.Close();
        Services::Install(static_cast<MessageService*>(nullptr));
        Services::Install(static_cast<TimerService*>(nullptr));
        Services::Install(static_cast<BeepService*>(nullptr));
        Services::Install(static_cast<InputGuard*>(nullptr));
        Services::Install(static_cast<WaitCursorService*>(nullptr));
    }

    TempProfile profile;
    FakeMessageService messages;
    FakeTimerService timers;
    FakeBeepService beeps;
    FakeInputGuard input;
    FakeWaitCursorService waitCursor;
    DeviceSimulator sim;
};
