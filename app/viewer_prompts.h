#pragma once

#include <QPoint>
#include <QString>
#include <optional>

class QWidget;

namespace kivo::app {

// Loads Qt's own translation for the window's language; false when Qt has none here.
bool installQtTranslations(int languageIndex);

// What the main window asks the user and tells them; the boxes by default, tests answer.
class ViewerPrompts {
public:
    virtual ~ViewerPrompts() = default;
    // The folder picker opened on start; nothing when cancelled.
    virtual std::optional<QString> pickFolder(QWidget* owner, const QString& title,
                                              const QString& start) = 0;
    virtual bool askYesNo(QWidget* owner, const QString& question, int languageIndex) = 0;
    // The same question in a box whose bottom is 35 pixels above the pointer, centred on it.
    virtual bool askYesNoAbove(QWidget* owner, const QString& question, int languageIndex,
                               QPoint pointer) = 0;
    virtual void warn(QWidget* owner, const QString& message, int languageIndex) = 0;
    // A warning with a smaller line under it (which file, and why).
    virtual void warnWithDetail(QWidget* owner, const QString& message, const QString& detail,
                                int languageIndex) = 0;
    // The capture's completion box; true when the user chose to open the folder.
    virtual bool askOpenFolder(QWidget* owner, const QString& message, const QString& open,
                               const QString& close, int languageIndex) = 0;
    // Shows the folder in the desktop's file manager.
    virtual void openFolder(const QString& folder) = 0;
    // A box without buttons that stays until the program closes it (the print's wait); the
    // owner stays disabled after it.
    virtual void waitNotice(QWidget* owner, const QString& message, int languageIndex) = 0;
};

// The system folder picker and the skinned message box.
class BoxPrompts : public ViewerPrompts {
public:
    std::optional<QString> pickFolder(QWidget* owner, const QString& title,
                                      const QString& start) override;
    bool askYesNo(QWidget* owner, const QString& question, int languageIndex) override;
    bool askYesNoAbove(QWidget* owner, const QString& question, int languageIndex,
                       QPoint pointer) override;
    void warn(QWidget* owner, const QString& message, int languageIndex) override;
    void warnWithDetail(QWidget* owner, const QString& message, const QString& detail,
                        int languageIndex) override;
    bool askOpenFolder(QWidget* owner, const QString& message, const QString& open,
                       const QString& close, int languageIndex) override;
    void openFolder(const QString& folder) override;
    void waitNotice(QWidget* owner, const QString& message, int languageIndex) override;
};

} // namespace kivo::app
