#pragma once

#include "catalogue/recording_list.h"

#include <QWidget>
#include <functional>
#include <string>

namespace kivo::skin {
class CIconListBox;
}

namespace kivo::catalogue {

// What the list window asks of the main window that owns it.
class RecListOwner {
public:
    virtual ~RecListOwner() = default;
    virtual void selectRow(int row) = 0;
    virtual void playRow(int row) = 0;
    virtual int currentRow() const = 0;
    // Space: pause when playing, play when paused.
    virtual void pauseOrPlay() = 0;
    virtual void mirrorToggle(int camera) = 0;
    // Enter on the row already playing: full screen, or its camera switch when shown.
    virtual void enterOnPlayingRow() = 0;
    // Escape: leave full screen when it is shown.
    virtual void escapeFullScreen() = 0;
};

// How far a scan has got: folders walked and recordings accepted so far.
using ScanProgress = std::function<void(int foldersSeen, int recordingsSeen)>;

// The recording list: a short list, or the long one with its skinned scroll bar, filled from
// the recording table by the list rules; it also runs the folder scan.
class CRecListDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 198;
    static constexpr int kHeight = 234;

    CRecListDlg(RecListOwner& owner, RecordingListModel& model, int languageIndex,
                QWidget* parent = nullptr);

    // Walks the folder (ending in "/"), replaces the recording table and builds the list;
    // answers the number of recordings found.
    int scan(const std::string& recordFolder, const ScanProgress& progress);
    // Rebuilds the rows from the table and switches of the model.
    void buildList();
    // The table is gone (the card was removed): one empty row, nothing to play.
    void showEmptied();

    skin::CIconListBox* visibleList() const;
    skin::CIconListBox* shortList() const { return short_; }
    skin::CIconListBox* scrollList() const { return long_; }
    // Marks a row as playing (1) or not (0); -1 marks every row.
    void markRow(int row, int itemData);
    void setSelection(int row);
    void clearSelection();
    int rowCount() const;
    QString rowText(int row) const;

    // The list's own keys; true when the key is used up here.
    bool handleKey(int key);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fill(skin::CIconListBox* list, const RecordingListView& view);
    void onSelectionChanged(skin::CIconListBox* list);
    void onDoubleClicked(skin::CIconListBox* list, int row);

    RecListOwner& owner_;
    RecordingListModel& model_;
    int languageIndex_;
    skin::CIconListBox* short_;
    skin::CIconListBox* long_;
    QWidget* longFrame_; // the long list sits in the frame that carries its scroll bar
    bool filling_ = false;
};

} // namespace kivo::catalogue
