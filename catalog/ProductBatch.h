#pragma once

#include <QString>
#include <QStringList>

// The products collected for the store's batch route: the JSON texts to
// create and to update, each list joined by ", ", and the count of products
// begun since the last call (a product that failed counts too).
class ProductBatch {
public:
    static constexpr int size = 99;

    void begin() { ++m_begun; }
    bool full() const { return m_begun >= size; }
    void add(const QString &sku, const QString &json, bool update);

    // Sends both lists in one call and starts over. Products the store turned
    // down, one by one or all together, are logged with their SKU.
    void send();

private:
    struct List {
        QString json;
        QStringList skus; // in the order sent, to name the store's answers
        void add(const QString &sku, const QString &text);
    };
    void logRefused() const;

    List m_create;
    List m_update;
    int m_begun = 0;
};
