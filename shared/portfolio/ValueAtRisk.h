#pragma once

// Value at risk as the portfolio reports show it: confidence 0.95, the value series up to now,
// from the process's database (CDBAccess::ValueAtRisk). The result is a fraction of the value,
// negative for a loss, that the caller multiplies by the value of the position; 0.0 without a
// database.
double PortfolioValueAtRisk(int portfolioId, int days);
double SecurityValueAtRisk(int symbolId, int days);
