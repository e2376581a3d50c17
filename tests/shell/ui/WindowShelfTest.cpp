// The shelf where windows wait out of sight: who may take a window back,
// which one a later one replaces, and the order in which a window stores,
// leaves its document, lets go of it and is refilled.
// Also tests WaitingWindow.
#include "shell/ui/WindowShelf.h"

#include "platform/doc/CDocument.h"
#include "platform/doc/CView.h"
#include "platform/ui/WaitingWindow.h"
#include "support/WidgetTestApp.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class DocA : public CDocument {};
class DocB : public CDocument {};

// A window that can wait and says what was asked of it, with whether it
// was still its document's view then.
class Waiter : public QWidget, public CView, public WaitingWindow {
public:
    Waiter(std::string kind, bool everyFamily) : m_kind(std::move(kind)), m_every(everyFamily) {}
    void OnUpdate(CView*, intptr_t, CObject*) override {}
    void StoreWhenPutAway() override { calls.push_back(GetDocument() ? "store in doc" : "store"); }
    void LetGoOfDocument() override { calls.push_back(GetDocument() ? "let go in doc" : "let go"); }
    void RefillWhenTakenBack(CDocument& doc) override
    {
        calls.push_back(GetDocument() == &doc ? "refill in doc" : "refill");
    }
    bool ForEveryFamily() const override { return m_every; }
    std::string WaitingKind() const override { return m_kind; }
    std::vector<std::string> calls;

private:
    std::string m_kind;
    bool m_every;
};

class Plain : public QWidget, public CView {
public:
    void OnUpdate(CView*, intptr_t, CObject*) override {}
};

class Shelf : public ::testing::Test {
protected:
    void SetUp() override
    {
        WidgetTestApp();
        area = std::make_unique<QMdiArea>();
    }

    // A window of that kind in a frame of its own, a view of `doc` when given.
    Waiter* Open(CDocument* doc, const std::string& kind, bool everyFamily = false, const WindowFamily& family = {},
                 WindowShelf* on = nullptr)
    {
        auto* w = new Waiter(kind, everyFamily);
        QMdiSubWindow* frame = area->addSubWindow(w);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        if (family) (on ? *on : shelf).Mark(frame, family);
        frame->show();
        if (doc) doc->AddView(w);
        return w;
    }
    static QMdiSubWindow* Frame(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::unique_ptr<QMdiArea> area;
    WindowShelf shelf;
};

TEST_F(Shelf, AWindowPutAwayStoresFirstThenLetsGoOutOfItsDocumentAndIsRefilledBackInTheNext)
{
    DocA a;
    Waiter* w = Open(&a, "Setup");
    QPointer<QMdiSubWindow> frame = Frame(w);
    ASSERT_TRUE(shelf.PutAway(frame, &a));
    EXPECT_TRUE(shelf.Holds(frame));
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(a.GetViews().empty());
    shelf.LetGo(a);
    DocA next;
    EXPECT_EQ(shelf.TakeBack(next, WindowFamily::Of(next), "Setup"), w);
    EXPECT_FALSE(shelf.Holds(frame));
    ASSERT_EQ(next.GetViews().size(), 1u);
    EXPECT_EQ(w->calls, (std::vector<std::string>{"store in doc", "let go", "refill in doc"}));
}

// Kept for its document, a window is that document's alone until the
// document closes; then the next document of its class takes it, and no
// document of another class, nor a window of another kind.
TEST_F(Shelf, WhoMayTakeAWindowBack)
{
    DocA a, otherA;
    DocB b;
    Waiter* w = Open(&a, "Setup");
    ASSERT_TRUE(shelf.PutAway(Frame(w), &a));
    EXPECT_EQ(shelf.TakeBack(otherA, WindowFamily::Of(otherA), "Setup"), nullptr);
    shelf.LetGo(a);
    EXPECT_EQ(shelf.TakeBack(b, WindowFamily::Of(b), "Setup"), nullptr);
    EXPECT_EQ(shelf.TakeBack(otherA, WindowFamily::Of(otherA), "Events"), nullptr);
    EXPECT_EQ(shelf.TakeBack(otherA, WindowFamily::Of(otherA), "Setup"), w);
}

TEST_F(Shelf, OneOfEachKindWaitsPerFamilyTheLastReplacingTheOneBefore)
{
    struct Case {
        const char* what;
        bool everyFamily;
        unsigned secondResource;
        size_t waiting;   // after the second is put away
    } cases[] = {
        {"same family", false, 5, 1},
        {"another family", false, 6, 2},
        {"a window for every family", true, 6, 1},
    };
    for (const Case& c : cases) {
        WindowShelf s;
        DocA a, b;
        Waiter* first = Open(&a, "Tree", c.everyFamily, WindowFamily::Of(a, 5), &s);
        Waiter* second = Open(&b, "Tree", c.everyFamily, WindowFamily::Of(b, c.secondResource), &s);
        QPointer<QMdiSubWindow> firstFrame = Frame(first);
        a.RemoveView(first);
        b.RemoveView(second);
        ASSERT_TRUE(s.PutAway(firstFrame, nullptr)) << c.what;
        ASSERT_TRUE(s.PutAway(Frame(second), nullptr)) << c.what;
        Settle();
        EXPECT_EQ(s.Waiting(), c.waiting) << c.what;
        EXPECT_EQ(s.Waiting("Tree"), c.waiting) << c.what;
        EXPECT_EQ(firstFrame.isNull(), c.waiting == 1) << c.what;
        DocB any;
        EXPECT_EQ(s.TakeBack(any, WindowFamily::Of(any, 5), "Tree") != nullptr, c.everyFamily) << c.what;
    }
}

TEST_F(Shelf, WhatCannotWaitIsNotTaken)
{
    DocA a, b;
    auto* plain = new Plain;
    QMdiSubWindow* plainFrame = area->addSubWindow(plain);
    shelf.Mark(plainFrame, WindowFamily::Of(a, 5));
    EXPECT_FALSE(shelf.PutAway(plainFrame, nullptr));
    // A window still of another document, and one of no family, neither.
    Waiter* held = Open(&a, "Tree", false, WindowFamily::Of(a, 5));
    EXPECT_FALSE(shelf.PutAway(Frame(held), &b));
    Waiter* unmarked = Open(nullptr, "Tree");
    EXPECT_FALSE(shelf.PutAway(Frame(unmarked), nullptr));
    EXPECT_EQ(shelf.Waiting(), 0u);
    EXPECT_TRUE(held->calls.empty());
}

TEST_F(Shelf, PassedAndClosedWindows)
{
    DocA a, b;
    Waiter* w = Open(&a, "Setup");
    ASSERT_TRUE(shelf.PutAway(Frame(w), &a));
    shelf.PassAll(a, b);
    EXPECT_EQ(shelf.TakeBack(a, WindowFamily::Of(a), "Setup"), nullptr);
    EXPECT_EQ(shelf.TakeBack(b, WindowFamily::Of(b), "Setup"), w);
    ASSERT_TRUE(shelf.PutAway(Frame(w), &b));
    QPointer<QMdiSubWindow> frame = Frame(w);
    shelf.CloseAllFor(b);
    Settle();
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(shelf.Waiting(), 0u);
    // A frame closed elsewhere leaves the shelf.
    Waiter* v = Open(&a, "Setup");
    QPointer<QMdiSubWindow> vFrame = Frame(v);
    ASSERT_TRUE(shelf.PutAway(vFrame, &a));
    vFrame->close();
    Settle();
    EXPECT_EQ(shelf.Waiting(), 0u);
    EXPECT_EQ(shelf.TakeBack(a, WindowFamily::Of(a), "Setup"), nullptr);
}

} // namespace
