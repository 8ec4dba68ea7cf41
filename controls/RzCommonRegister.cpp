// The controls that streams and form descriptions create by class name.
#include "controls/RzBckgnd.h"
#include "controls/RzBorder.h"
#include "controls/RzButton.h"
#include "controls/RzCmboBx.h"
#include "controls/RzCommon.h"
#include "controls/RzDBChk.h"
#include "controls/RzDBCmbo.h"
#include "controls/RzDBEdit.h"
#include "controls/RzDBGrid.h"
#include "controls/RzDBNav.h"
#include "controls/RzDBRGrp.h"
#include "controls/RzEdit.h"
#include "controls/RzLabel.h"
#include "controls/RzPanel.h"
#include "controls/RzPopups.h"
#include "controls/RzPrgres.h"
#include "controls/RzRadChk.h"
#include "controls/RzRadGrp.h"
#include "controls/RzSplit.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzStatus.h"
#include "controls/RzTabs.h"

// Registers the listed control classes with Classes::RegisterClass, once per process. The list
// sits in the initialiser of a function-local static, so the first call runs it and later calls
// return at once. The language makes a second thread that arrives during the first call wait until
// the list is through. The call has to come before anything looks one of these classes up by name.
void RzCommon::RegisterControlClasses()
{
    // If a registration throws, the static stays uninitialised and the next call runs the list
    // again from its top.
    static const bool done = [] {
        // Each call passes only the type, so a new control needs its header included above and one
        // more line here.
        Classes::RegisterClass<TRzSeparator>();
        Classes::RegisterClass<TRzBorder>();
        Classes::RegisterClass<TRzButton>();
        Classes::RegisterClass<TRzBitBtn>();
        Classes::RegisterClass<TRzComboBox>();
        Classes::RegisterClass<TRzDBCheckBox>();
        Classes::RegisterClass<TRzDBComboBox>();
        Classes::RegisterClass<TRzDBEdit>();
        Classes::RegisterClass<TRzDBMemo>();
        Classes::RegisterClass<TDBNavigator>();
        Classes::RegisterClass<TRzDBRadioGroup>();
        Classes::RegisterClass<TRzDBGrid>();
        Classes::RegisterClass<TRzEdit>();
        Classes::RegisterClass<TRzMemo>();
        Classes::RegisterClass<TRzRichEdit>();
        Classes::RegisterClass<TRzColorEdit>();
        Classes::RegisterClass<TRzLabel>();
        Classes::RegisterClass<TRzURLLabel>();
        Classes::RegisterClass<TRzPanel>();
        Classes::RegisterClass<TRzGroupBox>();
        Classes::RegisterClass<TRzStatusBar>();
        Classes::RegisterClass<TRzProgressBar>();
        Classes::RegisterClass<TRzCheckBox>();
        Classes::RegisterClass<TRzRadioButton>();
        Classes::RegisterClass<TRzRadioGroup>();
        Classes::RegisterClass<TRzCheckGroup>();
        Classes::RegisterClass<TRzSplitter>();
        Classes::RegisterClass<TRzSpinEdit>();
        Classes::RegisterClass<TRzSpinner>();
        Classes::RegisterClass<TRzSpinButtons>();
        Classes::RegisterClass<TRzRapidFireButton>();
        Classes::RegisterClass<TRzColorPicker>();
        // This class and the next two are plain components without a visible surface; they are
        // registered because a stored form can name them too.
        Classes::RegisterClass<TRzCustomColors>();
        Classes::RegisterClass<TRzFrameController>();
        Classes::RegisterClass<TRzRegIniFile>();
        Classes::RegisterClass<TRzPopupPanel>();
        Classes::RegisterClass<TRzStatusPane>();
        Classes::RegisterClass<TRzClockStatus>();
        Classes::RegisterClass<TRzProgressStatus>();
        Classes::RegisterClass<TRzTabSheet>();
        Classes::RegisterClass<TRzPageControl>();
        // The value carries no information; it only gives the static something to be initialised
        // with.
        return true;
    }();
    (void)done;
}
