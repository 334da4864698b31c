#pragma once

#include "catalog/KeptPicture.h"

#include <QList>
#include <QString>
#include <QStringList>

class JsonValue;

// The products collected for the store's batch route: the JSON texts to
// create and to update, each list joined by ", ", and the count of products
// begun since the last call (a product that failed counts too).
class ProductBatch {
public:
    static constexpr int size = 99;

    void begin() { ++m_begun; }
    bool full() const { return m_begun >= size; }
    // `pictures` are kept, and `remembered` (the body without its images and
    // store id) goes to the push plan with the store id of the answer, once
    // the store accepted this product.
    void add(const QString &sku, const QString &json, bool update,
        const QList<KeptPicture> &pictures, const QString &remembered);

    // Sends both lists in one call and starts over, whatever the outcome; no
    // call when both are empty. Products the store turned down, one by one or
    // all together, are logged with their SKU and forgotten by the push plan;
    // a call that fails is logged so as well, then rethrown.
    void send();

private:
    struct List {
        QString json;
        QStringList skus; // in the order sent, to name the store's answers
        QList<QList<KeptPicture>> pictures; // per product, in that order
        QStringList remembered; // likewise
        void add(const QString &sku, const QString &text, const QList<KeptPicture> &kept,
            const QString &body);
    };
    void refuseAll(const QString &message) const;
    void settle(
        const JsonValue &answer, const QString &name, const List &list, int &accepted) const;
    void settleAnswer() const;

    List m_create;
    List m_update;
    int m_begun = 0;
};
