#include "shell/ui/CProgressWnd.h"

#include "shell/ui/CSplashWnd.h"

#include "platform/services/Services.h"
#include "platform/text/Text.h"
#include "platform/ui/CHelperDialog.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kWidth = 324;

QProgressBar* MakeBar(QWidget* parent, int id)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QString::number(id));
    bar->setTextVisible(false);
    bar->setFixedHeight(14);
    return bar;
}

void ApplyBar(QProgressBar* bar, const ProgressBar& b)
{
    bar->setRange(b.lower, b.upper > b.lower ? b.upper : b.lower);
    bar->setValue(b.pos < b.lower ? b.lower : (b.pos > b.upper ? b.upper : b.pos));
    bar->setVisible(b.visible);
}
} // namespace

CProgressWnd::CProgressWnd(CProgressDlg& model, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_model(model),
      m_mainWindow(mainWindow)
{
    setModal(false);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // 215 x 66 dialog units of the original layout.
    setFixedSize(kWidth, 110);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 10);
    layout->setSpacing(6);
    m_text = new QLabel(this);
    m_text->setObjectName(QString::number(IDC_TEXT));
    m_text->setWordWrap(true);
    m_text->setMinimumHeight(2 * m_text->fontMetrics().height());
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_outer = MakeBar(this, IDC_OUTER);
    m_inner = MakeBar(this, IDC_INNER);
    layout->addWidget(m_text);
    layout->addWidget(m_outer);
    layout->addWidget(m_inner);
    layout->addStretch();
    Apply();
}

CProgressWnd::~CProgressWnd()
{
    // Never leave the model pointing at a window that is gone.
    m_model.AttachView(nullptr);
}

std::unique_ptr<CProgressWnd> CProgressWnd::Install(QWidget* mainWindow)
{
    auto w = std::make_unique<CProgressWnd>(g_progressDlg, mainWindow);
    g_progressDlg.AttachView(w.get());
    return w;
}

void CProgressWnd::CentreOverOwner()
{
    QRect owner = m_mainWindow ? m_mainWindow->frameGeometry() : QRect();
    if (!m_mainWindow) {
        if (QScreen* s = QGuiApplication::primaryScreen()) owner = s->availableGeometry();
    }
    // Integer division truncating toward zero, as for the right and bottom
    // edges of a window rectangle.
    const int right = owner.x() + owner.width(), bottom = owner.y() + owner.height();
    const int x = (owner.x() + right) / 2 - width() / 2;
    int y = (owner.y() + bottom) / 2 - height() / 2;
    // While the start-up artwork shows, the window goes under it rather than over it.
    if (const CSplashWnd* splash = CSplashWnd::Current(); splash && splash->isVisible()) {
        const QRect art = splash->frameGeometry();
        if (art.intersects(QRect(x, y, width(), height()))) {
            constexpr int kGap = 8;
            y = art.bottom() + 1 + kGap;
            if (QScreen* s = splash->screen()) {
                const QRect area = s->availableGeometry();
                // No room below: above it, else where it was.
                if (y + height() > area.bottom() + 1) {
                    const int above = art.top() - kGap - height();
                    y = above >= area.top() ? above : (owner.y() + bottom) / 2 - height() / 2;
                }
            }
        }
    }
    move(x, y);
}

void CProgressWnd::Create()
{
    Apply();
    CentreOverOwner();
    show();
    // A window just shown is painted only once the system has exposed it.
    Services::Input().ProcessPaintEvents();
    repaint();
}

void CProgressWnd::Destroy() { hide(); }

void CProgressWnd::Apply()
{
    const QString caption = ToQString(m_model.Caption());
    if (caption != windowTitle()) {
        setWindowTitle(caption);
        // The size of the layout, wider where the caption needs it.
        setFixedWidth(std::max(kWidth, CaptionWidth(this)));
    }
    m_text->setText(ToQString(m_model.Text()));
    ApplyBar(m_outer, m_model.OuterBar());
    ApplyBar(m_inner, m_model.InnerBar());
}

void CProgressWnd::Refresh(bool whole)
{
    Apply();
    if (!isVisible()) return;
    if (whole) repaint();
    else {
        m_outer->repaint();
        m_inner->repaint();
        m_text->repaint();
    }
}
