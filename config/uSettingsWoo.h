#pragma once

#include "config/SettingsDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The store access dialog: the REST API's consumer key and secret and the
// store's base URL.
class TfrmSettingsWoo : public SettingsDialog {
    Q_OBJECT

public:
    explicit TfrmSettingsWoo(QWidget *parent = nullptr);

    // Save: posts and writes the file. Throws Error.
    void Button1Click();
    // Cancel.
    void Button2Click();

    QLabel *Label1;
    QLineEdit *DBEdit1;
    QLabel *Label2;
    QLineEdit *DBEdit2;
    QLabel *Label3;
    QLineEdit *DBEdit3;
    QPushButton *Button1;
    QPushButton *Button2;
};

extern TfrmSettingsWoo *frmSettingsWoo;
