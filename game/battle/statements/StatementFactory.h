#pragma once

class StatementBase;

// Builds the statement with number n (0 to 12), or null for any other number.
StatementBase* createStatement(int n);
