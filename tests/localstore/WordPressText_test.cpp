/*
 * Checks that the text and number helpers store what WordPress stores: slugs from sanitizeTitle,
 * category names from termName and decimals from formatDecimal. Each test walks a table of input
 * and expected output. It streams the input into the failure message so a failing row names
 * itself.
 */
#include "localstore/Slug.h"
#include "localstore/WcNumbers.h"
#include "localstore/WpText.h"

#include <gtest/gtest.h>

TEST(WordPressText, slugsAsSanitizeTitleMakesThem)
{
    // Accents are expected to be transliterated, entities and tags dropped and punctuation runs
    // turned into one "-". A character with no ASCII form stays as percent-encoded UTF-8, and a
    // title of punctuation alone gives "".
    const std::pair<const char *, const char *> cases[] = {
        { "Bebidas 096497", "bebidas-096497" },
        { "3-7", "3-7" },
        { "Água Tônica & Suco", "agua-tonica-suco" },
        { "Sucos &amp; Néctares", "sucos-nectares" },
        { "Pão de Açúcar", "pao-de-acucar" },
        { "  Camisa P/M  ", "camisa-p-m" },
        { "1.5 L", "1-5-l" },
        { "<b>Oferta</b>!!", "oferta" },
        { "50% off", "50-off" },
        { "Café ☕", "cafe-%e2%98%95" },
        { "!!!", "" },
    };
    for (const auto &[title, slug] : cases)
        EXPECT_EQ(localstore::sanitizeTitle(title), slug) << title;
}

TEST(WordPressText, categoryNamesAsWordPressStoresThem)
{
    // "Barra\\Fina" is the text Barra\Fina, and unslashing turns "\F" into "F". "%20" is an octet
    // that sanitizing removes, giving "100off". A bare "&" or "<" becomes an entity, while an
    // existing "&amp;" is kept.
    const std::pair<const char *, const char *> cases[] = {
        { "Bebidas", "Bebidas" },
        { "  Sucos \t e\n Chás ", "Sucos e Chás" },
        { "Sucos & Néctares", "Sucos &amp; Néctares" },
        { "Sucos &amp; Néctares", "Sucos &amp; Néctares" },
        { "Caixa \"Grande\"", "Caixa \"Grande\"" },
        { "Barra\\Fina", "BarraFina" },
        { "<b>Promo</b> 2 < 3", "Promo 2 &lt; 3" },
        { "100%20off", "100off" },
    };
    for (const auto &[raw, stored] : cases)
        EXPECT_EQ(localstore::termName(raw), stored) << raw;
}

TEST(WordPressText, decimalsAsWcFormatDecimalReadsThem)
{
    // "R$ 7,00" loses letters and blanks. With "." as separator, "10,5" loses its comma and reads
    // 105. "12," keeps no dot because nothing follows it.
    const struct {
        const char *text;
        char separator;
        const char *stored;
    } cases[] = {
        { "12,5", ',', "12.5" },
        { "9.90", ',', "9.90" },
        { "1.234,56", ',', "1234.56" },
        { "0,350000", ',', "0.350000" },
        { "12,", ',', "12" },
        { "R$ 7,00", ',', "7.00" },
        { "10,5", '.', "105" },
        { "10.5", '.', "10.5" },
        { "", ',', "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(localstore::formatDecimal(c.text, c.separator), c.stored)
            << c.text << " with " << c.separator;
}
