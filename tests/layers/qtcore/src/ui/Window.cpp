#include "low/Low.h"

#include <QWidget>
