#pragma once

#include "config/SettingsDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The general settings dialog: company, stock location and mode, and the two
// timer intervals in minutes; the window applies them as soon as Save has written them.
class TfrmSettings : public SettingsDialog {
    Q_OBJECT

public:
    explicit TfrmSettings(QWidget *parent = nullptr);

    // Save: refuses intervals the timers cannot count, posts and writes the
    // file. Throws Error.
    void Button3Click();
    // Cancel.
    void Button4Click();

    QLabel *Label3;
    QLineEdit *DBEdit3;
    QLabel *Label2;
    QLineEdit *DBEdit2;
    QLabel *Label1;
    QComboBox *DBComboBox1;
    QLabel *Label4;
    QLineEdit *DBEdit1;
    QLabel *Label5;
    QLineEdit *DBEdit4;
    QPushButton *Button3;
    QPushButton *Button4;
};

extern TfrmSettings *frmSettings;
