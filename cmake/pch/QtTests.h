// Precompiled for every test program that starts Qt (VELMORA_PCH). QtTest stays out: its
// headers read macros that differ from one test program to the next.
#include "QtLibrary.h"

#include <gtest/gtest.h>
#include <QtWidgets/qapplication.h>
#include <QtGui/qevent.h>
