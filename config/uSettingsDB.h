#pragma once

#include "config/SettingsDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The database dialog: driver, server, port, credentials and database of the
// ERP. Its Save keeps only values that a test connection accepts.
class TfrmSettingsDB : public SettingsDialog {
    Q_OBJECT

public:
    explicit TfrmSettingsDB(QWidget *parent = nullptr);

    // Save: connects with the values typed; only when that works posts and
    // writes the file. Throws Error with the database client's text.
    void Button3Click();
    // Cancel.
    void Button4Click();

    QLabel *Label2;
    QComboBox *DBComboBox2;
    QLabel *Label3;
    QLineEdit *DBEdit3;
    QLabel *Label7;
    QLineEdit *DBEdit1;
    QLabel *Label4;
    QLineEdit *DBEdit4;
    QLabel *Label5;
    QLineEdit *DBEdit5;
    QLabel *Label6;
    QLineEdit *DBEdit6;
    QPushButton *Button3;
    QPushButton *Button4;
};

extern TfrmSettingsDB *frmSettingsDB;
