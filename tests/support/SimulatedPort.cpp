/*
 * Checks the requests as well as the memory, since writing equal bytes would leave the memory
 * unchanged.
 */
#include "support/SimulatedPort.h"

#include <gtest/gtest.h>

void ExpectNothingWritten(const DeviceSimulator& sim, uint32_t start, const Bytes& stored)
{
    EXPECT_EQ(g_progressDlg.Text(), "Download Unsuccessful!");
    EXPECT_TRUE(RequestsOf(sim, 'N').empty());
    EXPECT_TRUE(sim.ProgramBlocks().empty());
    EXPECT_EQ(sim.Memory(start, stored.size()), stored);
}
