#pragma once

#include <QListWidget>
#include <QPixmap>
#include <array>

namespace kivo::skin {

// The recording list: one row per recording, its kind icon picked by the row text's first
// character, striped rows, the playing row in white, the selection in grey.
class CIconListBox : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 20;
    static constexpr int kItemDataRole = Qt::UserRole;

    CIconListBox(int controlId, QWidget* parent = nullptr);

    int controlId() const { return id_; }
    // Icon pictures for rows starting with "0", "1" and anything else (8 images of 16 x 20).
    void setImageLists(int first, int second, int other);
    void setIconOffsets(int x, int y);
    int iconOffsetX() const { return iconX_; }
    int iconOffsetY() const { return iconY_; }
    void addRow(const QString& text, int itemData);
    void setRowData(int row, int itemData);
    int rowData(int row) const;
    QPixmap imageFor(int row, bool selected) const;

private:
    int id_;
    std::array<QPixmap, 3> lists_;
    int iconX_ = 0;
    int iconY_ = 0;
};

} // namespace kivo::skin
