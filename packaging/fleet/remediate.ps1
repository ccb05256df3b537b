# Intune Remediations, remediation script: fixes every row a scan finds. Each key and value
# goes into a backup under the program's Backups folder first ('tavenquist-cli backups
# restore ID' undoes it). Exit 0 when every row was fixed or already gone, 1 otherwise;
# what was found and done is appended to the log below.

$ErrorActionPreference = 'Stop'
$program = Join-Path $env:ProgramFiles 'Tavenquist\tavenquist-cli.exe'
$log = Join-Path $env:ProgramData 'Tavenquist\fleet.log'

if (-not (Test-Path -LiteralPath $program)) {
    Write-Output "tavenquist-cli.exe not found at $program"
    exit 1
}
New-Item -ItemType Directory -Force -Path (Split-Path -Parent $log) | Out-Null

$output = & $program fix --all --description 'Intune remediation' --log $log
$status = $LASTEXITCODE
# The totals and the backup's ID are the last lines; the console keeps only a few.
$output | Select-Object -Last 6 | Write-Output
if ($status -eq 0) { exit 0 }
Write-Output "tavenquist-cli fix ended with exit status $status (see $log)"
exit 1
