#pragma once
// The editor of a byte string (an RS-232 data string): one column per byte
// with the byte as a character (control characters by name) in the ASCII
// row and as two hexadecimal digits in the HEX row, and one empty column
// after the last byte where a new byte is typed. An edit box laid over the
// current cell takes the typing; the rules live in ByteGridModel.
#include "platform/text/ByteGridModel.h"

#include <QTableWidget>

class QLineEdit;

enum : int { IDC_BYTE_GRID_EDIT = 200 };

class CByteGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit CByteGrid(QWidget* parent = nullptr);

    void SetMaxLength(int maxLength);
    int GetMaxLength() const { return m_model.GetMaxLength(); }
    void SetBytes(const Bytes& bytes);
    const Bytes& GetBytes() const { return m_model.GetBytes(); }

    // Shows the bytes; the owner calls it after setting them.
    void Refresh();
    // Shows `count` byte columns, never more than the maximum length + 1.
    void SetColumns(int count);

    // The current cell in the grid's own terms: row 1 ASCII, 2 HEX; byte
    // columns from 1.
    void SetCurrentCell(int row, int column);
    const ByteGridModel& Model() const { return m_model; }
    QLineEdit* EditBox() const { return m_edit; }
    // The text a cell shows (row 0 and column 0 are the titles).
    QString CellText(int row, int column) const;

signals:
    void bytesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void OnEnterCell();
    void OnLeaveCell();
    void OnTextEdited(const QString& text);
    void ShowEditBox();
    void AfterDelete();
    void SyncCurrent();

    ByteGridModel m_model;
    QLineEdit* m_edit;
    QString m_lastText;   // the box's text before the last edit
    bool m_bSyncing = false;
};
