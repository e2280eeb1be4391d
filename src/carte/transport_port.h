#pragma once
// The serial port named `nom` ("ttyUSB0", "/dev/ttyACM0", "COM5") as a TransportOctets: on Qt
// Serial Port (transport_qt.cpp), or on the Win32 API in the Windows build (transport_windows.cpp).
// Not open yet: programmer_carte opens it. Make it on the thread that will use it.

#include <QString>
#include <memory>

#include "carte/transport.h"

std::unique_ptr<TransportOctets> transport_port_serie(const QString& nom);
