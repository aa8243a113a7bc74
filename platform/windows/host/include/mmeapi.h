#pragma once

// MIDI input devices of the multimedia library. An opened device delivers its
// messages to a callback function on a thread of the library's own.

#include "winhost_types.h"

typedef UINT MMRESULT;
typedef UINT MMVERSION;
typedef uintptr_t UINT_PTR;
typedef struct HMIDIIN__ *HMIDIIN;
typedef HMIDIIN *LPHMIDIIN;

#define CALLBACK
#define MAXPNAMELEN 32
#define MAXERRORLENGTH 256

#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR 1
#define MMSYSERR_BADDEVICEID 2
#define MMSYSERR_ALLOCATED 4
#define MMSYSERR_INVALHANDLE 5
#define MMSYSERR_NODRIVER 6
#define MMSYSERR_NOMEM 7
#define MMSYSERR_INVALPARAM 11

#define CALLBACK_FUNCTION 0x00030000L

#define MIM_OPEN 0x3C1
#define MIM_CLOSE 0x3C2
#define MIM_DATA 0x3C3
#define MIM_LONGDATA 0x3C4
#define MIM_ERROR 0x3C5
#define MIM_LONGERROR 0x3C6

typedef struct tagMIDIINCAPSA {
	WORD wMid;
	WORD wPid;
	MMVERSION vDriverVersion;
	CHAR szPname[MAXPNAMELEN];
	DWORD dwSupport;
} MIDIINCAPSA, *LPMIDIINCAPSA;

UINT midiInGetNumDevs();
MMRESULT midiInOpen(LPHMIDIIN phmi, UINT uDeviceID, DWORD_PTR dwCallback, DWORD_PTR dwInstance, DWORD fdwOpen);
MMRESULT midiInGetDevCapsA(UINT_PTR uDeviceID, LPMIDIINCAPSA pmic, UINT cbmic);
MMRESULT midiInGetErrorTextA(MMRESULT mmrError, LPSTR pszText, UINT cchText);
MMRESULT midiInStart(HMIDIIN hmi);
MMRESULT midiInStop(HMIDIIN hmi);
MMRESULT midiInClose(HMIDIIN hmi);

static_assert(sizeof(MIDIINCAPSA) == 44);
