#pragma once

#include <QObject>
#include <QString>
#include <QVector>

class QComboBox;
class QLineEdit;

// Binds a dialog's edit fields and combo boxes to fields of the settings record
// (dm's cdsSettings): they show the current record and hand what the user typed
// to the record's edit buffer when the user leaves them.
class SettingsBinding : public QObject {
    Q_OBJECT

public:
    explicit SettingsBinding(QObject *parent = nullptr);

    // Text fields take at most 255 characters; integer fields only a sign and
    // digits, and an empty one is null.
    void bind(QLineEdit *edit, const QString &field);
    // Offers its items and accepts typed text as well.
    void bind(QComboBox *combo, const QString &field);

    // Shows the current record's values (the edit buffer while editing).
    void load() const;
    // Hands every field's text to the edit buffer. Throws Error when a field
    // refuses its text, e.g. a number beyond 32 bits.
    void commit() const;

private:
    struct Link {
        QLineEdit *edit;
        QComboBox *combo; // null for a plain edit field
        QString field;
    };

    void add(const Link &link);
    static void commit(const Link &link);
    void commitOnLeaving(const Link &link);

    QVector<Link> m_links;
    bool m_committing = false;
};
