#pragma once

// Publishes the company's products flagged for the store: each as a simple,
// published product with its price, descriptions, weight, stock (by the stock
// mode of the settings), SKU (the ERP id), categories and, when it changed,
// its picture. A product whose SKU the store has is updated, any other
// created, 99 to a batch call. A product that fails is logged and skipped.
// Needs the store's product index (AllProductWoo) in cdsProducts.
void produto();
