/*
 * Creates a uniquely named folder through Qt and keeps only its path, which the destructor uses to
 * delete the folder; the profile helper sets its settings path into such a folder and resets it
 * afterwards.
 */
#include "support/TempDir.h"

#include "platform/settings/Profile.h"

#include <QDir>
#include <QTemporaryDir>
#include <stdexcept>

TempDir::TempDir() : TempDir(QDir::tempPath().toStdString()) {}

TempDir::TempDir(const std::string& base)
{
    QTemporaryDir t(QString::fromStdString(base) + "/jytest-XXXXXX");
    if (!t.isValid()) throw std::runtime_error("cannot make a temporary folder");
    // t is destroyed at the end of this constructor and would otherwise take the new folder with
    // it.
    t.setAutoRemove(false);
    m_path = t.path().toStdString();
}

TempDir::~TempDir() { QDir(QString::fromStdString(m_path)).removeRecursively(); }

TempProfile::TempProfile() { Profile::SetFilePath(dir.File("Jy Tools.ini")); }

// This body runs before the member dir is destroyed, so the path is reset while the folder still
// exists.
TempProfile::~TempProfile() { Profile::SetFilePath({}); }
