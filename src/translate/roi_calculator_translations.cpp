/*
 * Supplies the wording of the return-on-investment calculator in French, English and Turkish:
 * input labels, result labels and the projection title. The rows become one table, built and
 * registered by the macro during static initialization.
 */
#include "roi_calculator_translations.h"

#include "translate/translation_rows.h"

namespace {

TranslationTable buildRoiCalculatorTable()
{
    // lookup returns {years} in projectionTitle as written, so the number has to be put in
    // afterwards. Turkish starts with it while French and English have words before it, so each
    // text must keep its own placeholder.
    return tableFromRows({{
        {"title", "Calculateur ROI", "ROI Calculator", "ROI Hesaplayıcı"},
        {"propertyInfo", "Informations du bien", "Property Information", "Mülk bilgileri"},
        {"purchasePrice", "Prix d'achat", "Purchase Price", "Satın alma fiyatı"},
        {"monthlyRent", "Loyer mensuel", "Monthly Rent", "Aylık kira"},
        {"monthlyExpenses", "Dépenses mensuelles", "Monthly Expenses", "Aylık giderler"},
        {"projectionYears", "Projection (années)", "Projection (years)", "Tahmin (yıl)"},
        {"results", "Résultats", "Results", "Sonuçlar"},
        {"annualROI", "ROI annuel", "Annual ROI", "Yıllık ROI"},
        {"monthlyCashflow", "Cashflow mensuel", "Monthly Cashflow", "Aylık nakit akışı"},
        {"annualCashflow", "Cashflow annuel", "Annual Cashflow", "Yıllık nakit akışı"},
        {"projectionTitle", "Projection à {years} ans", "Projection for {years} years", "{years} yıl tahmini"},
        {"totalRevenue", "Revenus totaux", "Total Revenue", "Toplam gelir"},
        {"totalExpenses", "Dépenses totales", "Total Expenses", "Toplam giderler"},
        {"netProfit", "Profit net", "Net Profit", "Net kar"},
    }});
}

} // namespace

ZELVO_TRANSLATIONS_DEFINE(ROICalculatorTranslations, buildRoiCalculatorTable)
