#pragma once
// The waveform of an IR code: bursts as filled bars, spaces as a line, the
// once part and the repeat part in their own colours, with time marks at
// the start, middle and end of the visible window.
#include "commands/CJyCmd46.h"

#include <QWidget>

class CIRScopeWnd : public QWidget {
    Q_OBJECT
public:
    explicit CIRScopeWnd(const QString& label, QWidget* parent = nullptr);

    // Decodes the code into the two parts (empty when it cannot be decoded).
    void SetCode(const CJyCmd46& cmd);
    // The total becomes the sum of both parts; repaints.
    void UpdateTotalDuration();
    void SetTotalDuration(uint64_t total) { m_total = total; update(); }
    uint64_t TotalDuration() const { return m_total; }
    void SetPanZoom(int pan, int zoom);
    int Pan() const { return m_pan; }
    int Zoom() const { return m_zoom; }
    const IrTimes& Once() const { return m_once; }
    const IrTimes& Repeat() const { return m_repeat; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString m_label;
    IrTimes m_once;
    IrTimes m_repeat;
    int m_pan = 0;
    int m_zoom = 1;
    uint64_t m_total = 0;
};
