// Linked into every test executable: a test process sees no printer of the
// machine, only those its test describes (AfxSetTestPrinters,
// AfxSetPrinterNames). Before anything runs, the printing system's client is
// pointed at a server socket that cannot exist (nothing lies below a device
// file), so the machine's queues and default printer stay out whatever
// server, client.conf or lpoptions the machine or the user has; a default
// printer named in the environment goes too; and the system bus, through
// which printers on the network would be found, is out of reach as well.
// Child processes of the tests inherit the same.
#include <cstdlib>

// This file's own names, apart from those of the files built with it.
namespace private_printers
{

namespace
{

struct PrivatePrinters
{
    PrivatePrinters()
    {
        setenv("CUPS_SERVER", "/dev/null/cups.sock", 1);
        setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/dev/null/system_bus_socket", 1);
        unsetenv("PRINTER");
        unsetenv("LPDEST");
    }
};

const PrivatePrinters g_privatePrinters;

} // namespace

} // namespace private_printers
