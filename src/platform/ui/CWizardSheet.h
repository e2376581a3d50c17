#pragma once
// A wizard: a stack of pages above "< Back", "Next >", "Finish", a gap and
// "Cancel". Pages are named "page<dialog id>" and their controls
// "id<control id>", so that tests and help find them by their ids. What a
// page shows and where Back and Next lead is the wizard's own.
#include <QDialog>
#include <map>

class QLabel;
class QPushButton;
class QStackedWidget;

class CWizardSheet : public QDialog {
    Q_OBJECT
public:
    QWidget* Page(int id) const;

    QPushButton* BackButton() const { return m_back; }
    QPushButton* NextButton() const { return m_next; }
    QPushButton* FinishButton() const { return m_finish; }
    QPushButton* CancelButton() const { return m_cancel; }

protected:
    explicit CWizardSheet(QWidget* parent);

    // A new page at the end of the stack.
    QWidget* AddPage(int id);
    // Lays the buttons out under the pages, once they are built (the tab
    // order follows): Next is the default button, Cancel rejects, the others
    // run the hooks below.
    void AddButtons();
    QStackedWidget* Stack() const { return m_stack; }

    virtual void OnBack() = 0;
    virtual void OnNext() = 0;
    virtual void OnFinish() { accept(); }

    static void NameControl(QWidget* control, int id);
    // A wrapping label.
    static QLabel* Text(const char* text, QWidget* parent);

private:
    QStackedWidget* m_stack = nullptr;
    std::map<int, QWidget*> m_pages;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_finish = nullptr;
    QPushButton* m_cancel = nullptr;
};
