#pragma once
// A library folder in a temporary profile, with the fakes of every service.
#include "library/CBCMSet.h"
#include "library/CCmdSet.h"
#include "library/CommandLibrary.h"
#include "library/LibraryDatabase.h"
#include "library/LibraryMarksRecord.h"
#include "library/LibraryPassword.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Lib() const { return dir + "Jy Library.lib"; }
    std::string Backup() const { return dir + "Jy Library.bak"; }
    std::string Work() const { return dir + "inuse JyLib.dat"; }
    // A fresh library file in the folder, opened as this run's library.
    void OpenFreshLibrary();
    // Adds a command row under a model of the given database.
    static int AddCommand(CDatabase& db, const std::string& brand, const std::string& comp, const std::string& model,
                          const std::string& name, uint8_t type, const Bytes& data, uint8_t flags = 1);
    static std::string ReadFile(const std::string& path);
    // The marks the panes' writer keeps beside the open library, once it
    // wrote what it was handed; nothing without a whole record of that copy.
    static std::optional<PaneMarks> Recorded();

    TempProfile profile;
    FakeServices services;
    std::string dir;
};
