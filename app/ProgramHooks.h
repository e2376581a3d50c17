#pragma once
// Lends the application what the other subsystems of this build offer:
// the command library, the serial port with the device check, the clipboard
// format of gallery images.
class CJyToolsApp;

void InstallProgramHooks(CJyToolsApp& app);

// Tools / "Get Product && Firmware Version": identifies the connected device
// and reports its product and firmware.
void ShowProductFirmwareVersion();
