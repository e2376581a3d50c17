#pragma once
// The start-up splash window: our artwork, centred, until its owner hides it.
#include <QPixmap>
#include <QWidget>

class CSplashWnd : public QWidget {
    Q_OBJECT
public:
    static void EnableSplashScreen(bool enable);
    // Shows the one splash window when enabled and none is shown.
    static void ShowSplashScreen(QWidget* parent);
    static void HideSplashScreen();
    static CSplashWnd* Current() { return c_pSplashWnd; }
    static bool IsEnabled() { return c_bShowSplashWnd; }

    // The artwork, drawn in code.
    static QPixmap CreateArtwork();

    ~CSplashWnd() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    explicit CSplashWnd(QWidget* parent);
    bool Create();

    QPixmap m_bitmap;
    static bool c_bShowSplashWnd;
    static CSplashWnd* c_pSplashWnd;
};
