#include "processor/AurelithProcessor.h"

void AurelithProcessor::timerCallback()
{
}
