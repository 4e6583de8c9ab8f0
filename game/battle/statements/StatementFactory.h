#pragma once

class StatementBase;

// Builds the statement with number n (0 to 12), or null when that statement is not part of this build.
StatementBase* createStatement(int n);
