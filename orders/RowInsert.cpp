/*
 * Collects column-value pairs in call order and turns them into one parameterised INSERT, bound
 * and run on the caller's query.
 */
#include "orders/RowInsert.h"

#include "exchange/erp/DbValue.h"
#include "exchange/erp/FbQuery.h"

#include <type_traits>
#include <variant>

RowInsert::RowInsert(const QString &table)
    : m_table(table)
{
}

void RowInsert::set(const QString &column, const QVariant &value)
{
    m_columns << column;
    m_values << value;
}

void RowInsert::set(const QString &column, const DbValue &value)
{
    set(column, dbParam(value));
}

// Each parameter is named after its column.
QString RowInsert::sql() const
{
    // Example: table T with columns A and B gives INSERT INTO T (A, B) VALUES (:A, :B).
    return QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" (")
        + m_columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (:")
        + m_columns.join(QStringLiteral(", :")) + u')';
}

void RowInsert::exec(FbQuery &query) const
{
    query.setSql(sql());
    // set appends to both lists together, so index i of one matches index i of the other.
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        query.setParam(m_columns.at(i), m_values.at(i));
    query.exec();
}

QVariant dbParam(const DbValue &value)
{
    return std::visit(
        [](const auto &stored) -> QVariant {
            using T = std::decay_t<decltype(stored)>;
            // The empty alternative is the database null; an invalid QVariant passes it on.
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else
                return QVariant::fromValue(stored);
        },
        value.storage());
}
