#pragma once

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SettingsBinding;

// What the three settings dialogs share: a fixed window in the desktop's
// centre, Tahoma 11 px, a logo, fields bound to the settings record and the
// Save and Cancel buttons around it.
class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    // The image list of the dialogs' buttons: save icon first, cancel second.
    static QList<QIcon> imgs();

Q_SIGNALS:
    // The record was posted and written: whoever shows the dialog applies
    // what depends on it (the window's timer intervals).
    void saved();

protected:
    enum TitleBar { CloseBoxOnly, AllBoxes };
    SettingsDialog(const char *name, const QString &caption, QSize clientSize, TitleBar titleBar,
        QWidget *parent);

    QLabel *addLogo(const QRect &geometry);
    QLabel *addLabel(const char *name, const QString &caption, QPoint position);
    QLineEdit *addEdit(const char *name, const QString &field, const QRect &geometry);
    QComboBox *addComboBox(
        const char *name, const QStringList &items, const QString &field, const QRect &geometry);
    // Errors of the command go to the default error display.
    QPushButton *addButton(const char *name, const QString &caption, int image,
        const QRect &geometry, const std::function<void()> &command);
    // The tab order, and the control that has the focus when the dialog opens.
    void setFocusOrder(const QList<QWidget *> &order, QWidget *initialFocus);

    // Hands what is in the fields to the edit buffer: Save acts on what is typed.
    void commitFields();
    // Posts the settings record, writes "settings.xml" into the working
    // directory and says so with saved().
    void postAndSave();
    // Drops the edit and closes with Cancel.
    void cancelEdit();

    void showEvent(QShowEvent *event) override;
    // The close box (and Esc) keep the record in edit state with what was typed.
    void reject() override;

private:
    SettingsBinding *m_binding;
    QWidget *m_initialFocus = nullptr;
};
