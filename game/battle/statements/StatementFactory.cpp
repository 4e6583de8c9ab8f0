/*
 * Turns a statement number into a newly allocated object of the matching class; no pointer is kept
 * here, so the caller owns the result and can delete it through the base's virtual destructor.
 */
#include "battle/statements/StatementFactory.h"

#include "battle/statements/Statement0.h"
#include "battle/statements/Statement1.h"
#include "battle/statements/Statement2.h"
#include "battle/statements/Statement3.h"
#include "battle/statements/Statement4.h"
#include "battle/statements/Statement5.h"
#include "battle/statements/Statement6.h"
#include "battle/statements/Statement7.h"
#include "battle/statements/Statement8.h"
#include "battle/statements/Statement9.h"
#include "battle/statements/Statement10.h"
#include "battle/statements/Statement11.h"
#include "battle/statements/Statement12.h"

// Every statement class has a default constructor that passes its own number.
StatementBase* createStatement(int n)
{
    // The case labels are the only link between numbers and classes, so a further statement needs
    // both an include and a case.
    switch (n) {
    case 0:
        return new Statement0();
    case 1:
        return new Statement1();
    case 2:
        return new Statement2();
    case 3:
        return new Statement3();
    case 4:
        return new Statement4();
    case 5:
        return new Statement5();
    case 6:
        return new Statement6();
    case 7:
        return new Statement7();
    case 8:
        return new Statement8();
    case 9:
        return new Statement9();
    case 10:
        return new Statement10();
    case 11:
        return new Statement11();
    case 12:
        return new Statement12();
    default:
        // Negative numbers and 13 upward end here, so check the result before using it.
        return nullptr;
    }
}
