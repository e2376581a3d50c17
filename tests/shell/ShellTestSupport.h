#pragma once
// Shared ground of the shell tests: a widget application, the program's
// windows before they show, a headless host, and templates that record what
// the application asks of them.
#include "shell/CJyToolsApp.h"
#include "shell/ProjectTemplate.h"
#include "shell/AppHost.h"
#include "shell/ui/CShellWindows.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <QApplication>
#include <string>
#include <vector>

QApplication& TestApp();

// The application and its windows on the fakes, before the main window shows.
struct HiddenProgram {
    HiddenProgram() { app.SetHost(&windows); }
    QApplication& widgets = TestApp();
    FakeServices fakes;
    TempProfile profile;
    CJyToolsApp app;
    CShellWindows windows{app};
};

class FakeDocument : public ProjectDocument {
public:
    std::string GetPathName() const override { return path; }
    bool IsModified() const override { return modified; }
    bool DoFileSave() override { ++saves; modified = false; return true; }
    void OnAppIdle() override { ++idles; }
    std::string path;
    bool modified = false;
    int saves = 0;
    int idles = 0;
};

class FakeTemplate : public ProjectTemplate {
public:
    explicit FakeTemplate(std::string name, std::vector<std::string>* log = nullptr) : name(std::move(name)), log(log) {}
    std::string GetFileNewName() const override { return name; }
    ProjectDocument* OpenDocumentFile(const std::string& path) override
    {
        if (log) log->push_back("open " + name + " " + path);
        if (failOpen) return nullptr;
        doc.path = path;
        open = true;
        return &doc;
    }
    ProjectDocument* NewDocument() override
    {
        if (log) log->push_back("new " + name);
        open = true;
        return &doc;
    }
    bool SaveAllModified() override
    {
        if (log) log->push_back("save-all " + name);
        return !(open && doc.modified && cancelSave);
    }
    void CloseAllDocuments() override { open = false; }
    ProjectDocument* GetOpenDocument() override { return open ? &doc : nullptr; }

    std::string name;
    std::vector<std::string>* log;
    FakeDocument doc;
    bool open = false;
    bool failOpen = false;
    bool cancelSave = false;
};

class HeadlessHost : public AppHost {
public:
    bool CreateMainFrame() override { return true; }
    int AskIrDatabase() override { ++asked; return irDatabase; }
    int irDatabase = 2;
    int asked = 0;
};

// Registers the six project types as fake templates, in order.
std::vector<FakeTemplate*> RegisterFakeTemplates(CJyToolsApp& app, std::vector<std::string>* log = nullptr);
